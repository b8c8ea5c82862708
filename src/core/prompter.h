#pragma once
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Every message, question and file or colour choice the program shows goes
// through one Prompter. The desktop program installs a widget-backed one, the
// command line one that writes to stderr, and tests a scripted one that
// answers from a queue and records what was asked.
enum class PromptKind { Info, Warning, Question, QuestionCancel, Error, Float, OpenFile, Color, Input };
enum class Answer { Ok, Yes, No, Cancel };

struct Prompt {
    PromptKind kind = PromptKind::Info;
    QString caption;
    QString text;
    Answer defaultAnswer = Answer::Ok;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows a message or asks a question; returns the clerk's answer.
    virtual Answer ask(const Prompt& prompt) = 0;
    // The transient notice that goes away by itself.
    virtual void floatMessage(const QString& text) = 0;
    // File choice: empty when cancelled.
    virtual QString chooseOpenFile(const QString& title, const QString& startPath, const QString& filter) = 0;
    // Colour choice: invalid when cancelled.
    virtual QColor chooseColor(const QString& title, const QColor& initial) = 0;
    // Text input: ok is false when cancelled.
    virtual QString inputText(const QString& caption, const QString& label, const QString& initial, bool* ok) = 0;
};

// The prompter in force for this process. Never null: without an installed
// one, a console prompter that takes every default answer is used.
Prompter& CurrentPrompter();
// Installs a prompter; returns the previous one so that a scope can restore it.
Prompter* SetPrompter(Prompter* prompter);

class ScopedPrompter {
public:
    explicit ScopedPrompter(Prompter* p) : previous_(SetPrompter(p)) {}
    ~ScopedPrompter() { SetPrompter(previous_); }
    ScopedPrompter(const ScopedPrompter&) = delete;
    ScopedPrompter& operator=(const ScopedPrompter&) = delete;
private:
    Prompter* previous_;
};

// Writes every prompt to stderr. Questions take their default answer unless
// the prompter was told to answer Yes to everything, or stdin is a terminal,
// in which case the clerk is asked.
class ConsolePrompter : public Prompter {
public:
    enum class Mode { Defaults, AlwaysYes, Interactive };
    explicit ConsolePrompter(Mode mode = Mode::Defaults) : mode_(mode) {}
    Answer ask(const Prompt& prompt) override;
    void floatMessage(const QString& text) override;
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QColor chooseColor(const QString&, const QColor&) override { return {}; }
    QString inputText(const QString&, const QString&, const QString& initial, bool* ok) override;
    void setMode(Mode mode) { mode_ = mode; }
private:
    Mode mode_;
};

// Answers from a queue and records every prompt, for tests and for headless
// drivers. An empty queue answers with the prompt's default.
class ScriptedPrompter : public Prompter {
public:
    Answer ask(const Prompt& prompt) override;
    void floatMessage(const QString& text) override;
    QString chooseOpenFile(const QString& title, const QString& startPath, const QString& filter) override;
    QColor chooseColor(const QString& title, const QColor& initial) override;
    QString inputText(const QString& caption, const QString& label, const QString& initial, bool* ok) override;

    void queue(Answer a) { answers_.append(a); }
    void queueFile(const QString& path) { files_.append(path); }
    void queueColor(const QColor& c) { colors_.append(c); }
    void queueText(const QString& t) { texts_.append(t); }

    const QList<Prompt>& prompts() const { return prompts_; }
    QStringList texts() const;
    // Forgets what was asked and every queued answer, file, colour and text.
    void clear()
    {
        prompts_.clear();
        answers_.clear();
        files_.clear();
        colors_.clear();
        texts_.clear();
    }
private:
    QList<Prompt> prompts_;
    QList<Answer> answers_;
    QStringList files_;
    QList<QColor> colors_;
    QStringList texts_;
};

// The message routines every window and routine uses. An empty caption is
// the program title.
void InfoMsg(const QString& text, const QString& caption = {});
void WarnMsg(const QString& text, const QString& caption = {});
bool AskYesNo(const QString& text, const QString& caption = {}, bool defaultYes = false);
Answer AskYesNoCancel(const QString& text, const QString& caption = {}, Answer defaultButton = Answer::Yes);
// Always false, so that a routine can `return ErrorMsg(...)`.
bool ErrorMsg(const QString& text, int number, const QString& description);
void MyFloatMsg(const QString& text);

// Where a guarded routine reports an unexpected error: a form, a module or a
// user control, as the standard error box words it.
enum class ErrorPlace { Module, Form, UserControl };
// "Error N (desc) in procedure P of Module M", with an OK button.
void ShowErrorBox(int number, const QString& description, const QString& procedure,
                  const QString& owner, ErrorPlace place = ErrorPlace::Module);
QString ErrorBoxText(int number, const QString& description, const QString& procedure,
                     const QString& owner, ErrorPlace place = ErrorPlace::Module);

extern const QString kProgramTitle;   // "Tamarack"
