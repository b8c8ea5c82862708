#pragma once
#include <QString>
#include <memory>

class QLockFile;

// One running copy per user and program folder: the lock lives in the
// user's runtime folder, named after the program folder, so two
// installations ($TAMARACK_HOME) of one user may run side by side.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    // True when this process holds the lock (also after a crashed copy
    // left a stale one behind).
    bool acquire();
    QString lockPath() const { return path_; }
private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

extern const QString kAlreadyRunningText;   // "이미 프로그램이 실행 중입니다."
