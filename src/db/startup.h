#pragma once
#include "db/location.h"

#include <QString>

// The program's start-up and shutdown logic, without windows: where the
// database is, whether it may be opened, and the options. Every question
// goes through the Prompter.

// "Config"/"DB경로" with its default (program folder + "/DBS").
DbLocation StoredDbLocation();
void SetDBPath(const QString& location);

struct InitResult {
    bool ok = false;
    bool created = false;     // a new database was made on the clerk's word
    DbLocation location;
};

// Steps 1 to 10 of start-up: settings, the database location (creating the
// default folder silently, asking about a stored folder that went missing
// and about a missing database file), opening the main connection, the
// options. `askToCreate` is false for commands that must never create one.
InitResult InitApp(bool askToCreate = true);
void DestroyApp();

extern const QString kPathQuestionCaption;   // "파일 경로 오류"
QString PathQuestionText(const QString& folder);
QString CreateDbQuestionText(const QString& file);
extern const QString kBoxManagementKey;
int BoxManagementFlag();
