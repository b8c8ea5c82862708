/*
 * Runs the search-then-register flow that editors use to pick a user, customer or product from
 * typed text. Pickers and editors are plugged in as factories per FindKind in the FindWindows
 * registry; FindEntity asks the picker for matches, opens its window when more than one is found,
 * and splits the result. When nothing is found and adding is allowed, the Find functions ask
 * whether to register and open the kind's editor in add mode. Results travel as a code and a name
 * joined by a NUL character.
 */
#include "rules/find_register.h"

#include "core/prompter.h"
#include "core/text.h"
#include "rules/lookups.h"

void SplitCodeName(const QString& text, QString* code, QString* name)
{
    // The text is "code NUL name", e.g. "P1\0Pen" gives code "P1" and name "Pen"; no NUL (-1) or
    // an empty code (0) leaves both outputs as they were.
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul < 1) return;
    if (code) *code = text.left(nul);
    if (name) *name = text.mid(nul + 1);
}

void FindRegistry::setPicker(FindKind kind, PickerFactory factory)
{
    pickers_[int(kind)] = std::move(factory);
}

void FindRegistry::setEditor(FindKind kind, EditorFactory factory)
{
    editors_[int(kind)] = std::move(factory);
}

std::unique_ptr<RecordPicker> FindRegistry::picker(FindKind kind) const
{
    const auto& f = pickers_[int(kind)];
    // A kind with no factory yields null, which FindEntity treats as zero matches and registerNew
    // as nothing added.
    return f ? f() : nullptr;
}

std::unique_ptr<RecordEditor> FindRegistry::editor(FindKind kind) const
{
    const auto& f = editors_[int(kind)];
    return f ? f() : nullptr;
}

void FindRegistry::clear()
{
    for (auto& f : pickers_) f = nullptr;
    for (auto& f : editors_) f = nullptr;
}

FindRegistry& FindWindows()
{
    // One registry for the program, created on first use; setPicker and setEditor must run before
    // the Find functions can find anything.
    static FindRegistry registry;
    return registry;
}

namespace {
QString findCaption(const QString& entityWord)
{
    return entityWord + QStringLiteral(" 검색");
}

// "검색한 거래처가 등록되어 있지 않습니다." or "등록된 상품이 없습니다.".
QString notRegisteredLine(const QString& entityWord, const QString& searchText, const QString& particle)
{
    return searchText.isEmpty() ? QStringLiteral("등록된 ") + entityWord + particle + QStringLiteral(" 없습니다.")
                                : QStringLiteral("검색한 ") + entityWord + particle + QStringLiteral(" 등록되어 있지 않습니다.");
}

// The editor in add mode with the typed word; the new record, if saved.
bool registerNew(FindKind kind, const QString& filter, const QString& searchText, const FindPlace& place, QString* code,
                 QString* name)
{
    std::unique_ptr<RecordEditor> editor = FindWindows().editor(kind);
    if (!editor) return false;
    // Add mode gets the filter and typed text before the window opens; an empty AddedRec after it
    // closes means nothing was saved.
    editor->SetFormMode(RecordEditor::Add, filter, searchText);
    editor->edit(place);
    const QString added = editor->AddedRec();
    if (added.isEmpty()) return false;
    SplitCodeName(added, code, name);
    return true;
}
} // namespace

int FindEntity(const QString& entityWord, FindKind kind, const QString& searchText, QString* code, QString* name,
               const FindPlace& place, bool addNew, const QString* filter)
{
    std::unique_ptr<RecordPicker> picker = FindWindows().picker(kind);
    // The filter overload runs only when a filter is given; FindProd passes null for an empty one.
    const int count = !picker ? 0 : filter ? picker->FindRecords(searchText, *filter) : picker->FindRecords(searchText);
    if (count > 1) picker->pick(place);
    // One match is taken without a window; after a pick, an empty result (nothing chosen) still
    // returns 1 but leaves code and name untouched.
    if (count >= 1) {
        const QString result = picker->Result();
        if (!result.isEmpty()) SplitCodeName(result, code, name);
        return 1;
    }
    // 0 tells the caller to offer registration; without addNew the not-found message is shown
    // here, code is cleared and 1 returned.
    if (addNew) return 0;
    InfoMsg(searchText.isEmpty() ? QStringLiteral("등록된 ") + entityWord + QStringLiteral("이(가) 없습니다.")
                                 : QStringLiteral("검색한 ") + entityWord + QStringLiteral("이(가) 등록되어 있지 않습니다."),
            findCaption(entityWord));
    if (code) code->clear();
    return 1;
}

QString FindUser(const QString& searchText, QString* code, const FindPlace& place, bool addNew)
{
    const QString word = QStringLiteral("담당자");
    QString foundCode, foundName;
    if (FindEntity(word, FindKind::User, searchText, &foundCode, &foundName, place, addNew) == 0) {
        const QString question = notRegisteredLine(word, searchText, QStringLiteral("가")) + QLatin1Char('\n')
                                 + QStringLiteral("신규 등록하겠습니까?");
        if (AskYesNo(question, findCaption(word), true))
            registerNew(FindKind::User, {}, searchText, place, &foundCode, &foundName);
    }
    if (code) *code = foundCode;
    return foundCode.isEmpty() ? QString() : foundName;
}

QString FindCust(const QString& searchText, QString* code, const QString& filter, const FindPlace& place, bool addNew)
{
    // The filter is "kind NUL outsourcing": kind 0 gives 매입, or 외주 when the second part is "1";
    // kind 1 gives 매출; any other kind the bare word. Text that is no number reads as 0.
    const int kind = filter.section(QChar(0), 0, 0).trimmed().toInt();
    const bool outsourcing = filter.section(QChar(0), 1, 1).trimmed() == QLatin1String("1");
    QString kindWord;
    if (kind == 0) kindWord = outsourcing ? QStringLiteral("외주") : QStringLiteral("매입");
    else if (kind == 1) kindWord = QStringLiteral("매출");
    const QString word = kindWord + QStringLiteral("거래처");
    QString foundCode, foundName;
    if (FindEntity(word, FindKind::Customer, searchText, &foundCode, &foundName, place, addNew, &filter) == 0) {
        const QString question = notRegisteredLine(word, searchText, QStringLiteral("가")) + QLatin1Char('\n')
                                 + QStringLiteral("신규 등록하겠습니까?");
        if (AskYesNo(question, findCaption(word), true))
            registerNew(FindKind::Customer, filter, searchText, place, &foundCode, &foundName);
    }
    if (code) *code = foundCode;
    return foundCode.isEmpty() ? QString() : foundName;
}

QString FindProd(const QString& searchText, QString* code, const FindPlace& place, bool addNew, bool raw,
                 const QString& filter)
{
    const QString word = QStringLiteral("상품");
    QString foundCode, rest;
    const QString* filterArg = filter.isEmpty() ? nullptr : &filter;
    if (FindEntity(word, FindKind::Product, searchText, &foundCode, &rest, place, addNew, filterArg) == 0) {
        const QString question = notRegisteredLine(word, searchText, QStringLiteral("이")) + QLatin1Char('\n')
                                 + QStringLiteral("신규 등록하겠습니까?") + QLatin1Char('\n') + QLatin1Char('\n')
                                 + QStringLiteral("상품 기초등록을 하고 전표를 등록하려면 [예]를") + QLatin1Char('\n')
                                 + QStringLiteral("기초등록을 하지 않고 전표를 등록하려면 [아니오]를") + QLatin1Char('\n')
                                 + QStringLiteral("등록을 취소하실려면 [취소]를 누르세요.");
        // Yes opens the product editor, No takes the typed text as an unregistered product, and
        // Cancel leaves the code empty, so the call returns empty.
        switch (AskYesNoCancel(question, findCaption(word), Answer::Yes)) {
        case Answer::Yes:
            registerNew(FindKind::Product, filter, searchText, place, &foundCode, &rest);
            break;
        case Answer::No:
            // A slip line may carry a product that is not registered.
            if (code) *code = kUnregisteredProductCode;
            // The typed text plus a NUL, the raw "name NUL spec" shape with an empty spec.
            return searchText + QChar(0);
        default:
            break;
        }
    }
    if (code) *code = foundCode;
    if (foundCode.isEmpty()) return {};
    if (raw) return rest;
    // The picker's rest is "name NUL spec"; a spec is added in parentheses by WithParen, otherwise
    // the name stands alone.
    const QString name = rest.section(QChar(0), 0, 0);
    const QString spec = rest.section(QChar(0), 1, 1);
    return spec.isEmpty() ? name : WithParen(name, spec);
}
