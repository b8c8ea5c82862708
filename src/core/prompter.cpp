/*
 * Routes every message, question and file, colour or text request through one process-wide
 * Prompter. CurrentPrompter returns the installed prompter if there is one, and otherwise a lazily
 * built ConsolePrompter in Defaults mode. The free routines build a Prompt, put the program title
 * in place of an empty caption, and hand it to ask. ConsolePrompter writes to the console error
 * stream and settles questions by mode. ScriptedPrompter records every request in order and
 * answers from queues.
 */
#include "core/prompter.h"

#include "core/console.h"

#include <QTextStream>
#include <cstdio>
#include <unistd.h>

const QString kProgramTitle = QStringLiteral("Tamarack");

namespace {
// Not owned here. The installer must uninstall it before destroying it.
Prompter* g_prompter = nullptr;

ConsolePrompter& fallbackPrompter()
{
    static ConsolePrompter p;
    return p;
}

QString kindWord(PromptKind k)
{
    switch (k) {
    case PromptKind::Info: return QStringLiteral("알림");
    case PromptKind::Warning: return QStringLiteral("경고");
    case PromptKind::Error: return QStringLiteral("오류");
    case PromptKind::Question:
    case PromptKind::QuestionCancel: return QStringLiteral("질문");
    // Float, OpenFile, Color and Input land here, so ask labels them like Info.
    default: return QStringLiteral("알림");
    }
}

QString answerWord(Answer a)
{
    switch (a) {
    case Answer::Yes: return QStringLiteral("예");
    case Answer::No: return QStringLiteral("아니오");
    case Answer::Cancel: return QStringLiteral("취소");
    default: return QStringLiteral("확인");
    }
}
} // namespace

Prompter& CurrentPrompter()
{
    return g_prompter ? *g_prompter : fallbackPrompter();
}

Prompter* SetPrompter(Prompter* prompter)
{
    // Passing nullptr reverts to the console fallback.
    Prompter* previous = g_prompter;
    g_prompter = prompter;
    return previous;
}

Answer ConsolePrompter::ask(const Prompt& prompt)
{
    QTextStream& err = ConsoleErr();
    const bool question = prompt.kind == PromptKind::Question || prompt.kind == PromptKind::QuestionCancel;
    QString text = prompt.text;
    // The order matters, because replacing lone "\r" first would turn each "\r\n" into two breaks.
    // So "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    err << "[" << kindWord(prompt.kind) << "] ";
    // The helpers put the program title in place of an empty caption, so plain messages show only
    // the kind tag.
    if (!prompt.caption.isEmpty() && prompt.caption != kProgramTitle)
        err << prompt.caption << ": ";
    err << text << "\n";
    if (!question) {
        err.flush();
        return Answer::Ok;
    }
    // Defaults mode, and interactive mode without a terminal on stdin, keep this default so that
    // piped input is never consumed.
    Answer answer = prompt.defaultAnswer;
    if (mode_ == Mode::AlwaysYes) {
        answer = Answer::Yes;
    } else if (mode_ == Mode::Interactive && isatty(STDIN_FILENO)) {
        err << (prompt.kind == PromptKind::QuestionCancel ? "(y/n/c) " : "(y/n) ");
        err.flush();
        char buf[64] = {};
        // Only the first character counts: "yes" gives Yes, "Nope" gives No. An empty line, end of
        // input or any other character keeps the default. "c" cancels only a QuestionCancel.
        if (std::fgets(buf, sizeof buf, stdin)) {
            const char c = buf[0];
            if (c == 'y' || c == 'Y') answer = Answer::Yes;
            else if (c == 'n' || c == 'N') answer = Answer::No;
            else if ((c == 'c' || c == 'C') && prompt.kind == PromptKind::QuestionCancel) answer = Answer::Cancel;
        }
    }
    // The chosen answer is echoed so the log shows every decision.
    err << "  → " << answerWord(answer) << "\n";
    err.flush();
    return answer;
}

void ConsolePrompter::floatMessage(const QString& text)
{
    ConsoleErr() << text << "\n";
    ConsoleErr().flush();
}

QString ConsolePrompter::inputText(const QString&, const QString&, const QString& initial, bool* ok)
{
    // There is no console text entry, so this always reports a cancel.
    if (ok) *ok = false;
    return initial;
}

Answer ScriptedPrompter::ask(const Prompt& prompt)
{
    // Each prompt is recorded, questions or not, so prompts() keeps the full order.
    prompts_.append(prompt);
    const bool question = prompt.kind == PromptKind::Question || prompt.kind == PromptKind::QuestionCancel;
    if (!question) return Answer::Ok;
    if (answers_.isEmpty()) return prompt.defaultAnswer;
    // Answers are taken first in, first out, whatever the kind. A queued Cancel on a plain
    // question makes AskYesNo return false.
    return answers_.takeFirst();
}

void ScriptedPrompter::floatMessage(const QString& text)
{
    prompts_.append(Prompt{PromptKind::Float, QString(), text, Answer::Ok});
}

QString ScriptedPrompter::chooseOpenFile(const QString& title, const QString&, const QString& filter)
{
    // The filter stands as the prompt's text, so a test sees what is offered.
    prompts_.append(Prompt{PromptKind::OpenFile, title, filter, Answer::Ok});
    // An empty queue gives an empty path, the same as a cancelled choice.
    return files_.isEmpty() ? QString() : files_.takeFirst();
}

QColor ScriptedPrompter::chooseColor(const QString& title, const QColor&)
{
    prompts_.append(Prompt{PromptKind::Color, title, QString(), Answer::Ok});
    // A default QColor is invalid, which reads as cancelled.
    return colors_.isEmpty() ? QColor() : colors_.takeFirst();
}

QString ScriptedPrompter::inputText(const QString& caption, const QString& label, const QString& initial, bool* ok)
{
    prompts_.append(Prompt{PromptKind::Input, caption, label, Answer::Ok});
    if (texts_.isEmpty()) {
        if (ok) *ok = false;
        return initial;
    }
    if (ok) *ok = true;
    return texts_.takeFirst();
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    // Filters, labels and float texts all appear here. Colour prompts add empty strings.
    for (const Prompt& p : prompts_) out << p.text;
    return out;
}

static QString captionOrTitle(const QString& caption)
{
    return caption.isEmpty() ? kProgramTitle : caption;
}

void InfoMsg(const QString& text, const QString& caption)
{
    CurrentPrompter().ask(Prompt{PromptKind::Info, captionOrTitle(caption), text, Answer::Ok});
}

void WarnMsg(const QString& text, const QString& caption)
{
    CurrentPrompter().ask(Prompt{PromptKind::Warning, captionOrTitle(caption), text, Answer::Ok});
}

bool AskYesNo(const QString& text, const QString& caption, bool defaultYes)
{
    // Only Yes gives true. No, Cancel and Ok all give false.
    const Prompt p{PromptKind::Question, captionOrTitle(caption), text, defaultYes ? Answer::Yes : Answer::No};
    return CurrentPrompter().ask(p) == Answer::Yes;
}

Answer AskYesNoCancel(const QString& text, const QString& caption, Answer defaultButton)
{
    return CurrentPrompter().ask(Prompt{PromptKind::QuestionCancel, captionOrTitle(caption), text, defaultButton});
}

bool ErrorMsg(const QString& text, int number, const QString& description)
{
    // ErrorMsg("Save failed", 5, "disk full") gives three lines: the text, the number line ending
    // in 5, and the description line ending in "disk full".
    const QString body = text + QLatin1Char('\n') + QStringLiteral("오류번호 : ") + QString::number(number)
                         + QLatin1Char('\n') + QStringLiteral("오류내용 : ") + description;
    // The kind is Warning, not Error, with a fixed caption.
    CurrentPrompter().ask(Prompt{PromptKind::Warning, QStringLiteral("오류"), body, Answer::Ok});
    return false;
}

void MyFloatMsg(const QString& text)
{
    CurrentPrompter().floatMessage(text);
}

QString ErrorBoxText(int number, const QString& description, const QString& procedure,
                     const QString& owner, ErrorPlace place)
{
    // ErrorBoxText(5, "Bad call", "Load", "frmMain", ErrorPlace::Form) gives "Error 5 (Bad call)
    // in procedure Load of Form frmMain".
    const char* where = place == ErrorPlace::Form          ? " of Form "
                        : place == ErrorPlace::UserControl ? " of User Control "
                                                           : " of Module ";
    return QStringLiteral("Error ") + QString::number(number) + QStringLiteral(" (") + description
           + QStringLiteral(") in procedure ") + procedure + QLatin1String(where) + owner;
}

void ShowErrorBox(int number, const QString& description, const QString& procedure,
                  const QString& owner, ErrorPlace place)
{
    CurrentPrompter().ask(Prompt{PromptKind::Error, kProgramTitle,
                                 ErrorBoxText(number, description, procedure, owner, place), Answer::Ok});
}
