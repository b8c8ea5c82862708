#pragma once
// Turning a typed word into a customer, a product or a user: search through
// the entity's list window, let the clerk pick when several match, and,
// when nothing matches, offer the entity's editor to register a new one.
//
// Core knows the list windows and editors only through the two interfaces
// below; the desktop program fills the registry with the real windows and
// tests with fakes.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// When the text holds a NUL after its first character, the part before it
// is the code and the part after it the name; otherwise both stay as they are.
void SplitCodeName(const QString& text, QString* code, QString* name);

// Where the pickers and editors of a find appear: under the anchor (a
// widget, such as the main window's toolbar), placed horizontally by mode.
struct FindPlace {
    const QObject* anchor = nullptr;
    int horizontalMode = 2;
};

// A list window used as a picker.
class RecordPicker {
public:
    virtual ~RecordPicker() = default;
    // The number of matching records; with one, Result() is already set.
    virtual int FindRecords(const QString& word) = 0;
    virtual int FindRecords(const QString& word, const QString& filter) = 0;
    // Shows the list modally for the clerk to pick from or to close.
    virtual void pick(const FindPlace& place) = 0;
    // The picked record: its code, a NUL and its name (further NUL-separated
    // fields may follow); empty when nothing was picked.
    virtual QString Result() const = 0;
};

// A list window told by its editor of each saved record, so that the grid
// shows it without searching again.
class RecordSync {
public:
    virtual ~RecordSync() = default;
    // `mode` 1: the record was added (a row is appended); 2: it was changed
    // (the active row is rewritten).
    virtual void SyncUpdate(int mode, const QString& code) = 0;
};

// An editor used to register a new record.
class RecordEditor {
public:
    virtual ~RecordEditor() = default;
    enum Mode { Add = 1, Edit = 2 };
    // The list to tell of each save, or none; and whether the clerk may
    // keep adding (only when the list's add button opened the editor).
    virtual void setCaller(RecordSync* caller) { Q_UNUSED(caller); }
    virtual void showContinueAdd(bool show) { Q_UNUSED(show); }
    // `filter` is the list's filter text (customers: the kind, optionally a
    // NUL and the outsourcing flag); `word` pre-fills the name in add mode.
    virtual void SetFormMode(int mode, const QString& filter, const QString& codeOrWord) = 0;
    virtual void edit(const FindPlace& place) = 0;
    // After a save in add mode: the new record's code, a NUL and its name.
    virtual QString AddedRec() const = 0;
};

enum class FindKind { Customer = 0, Product = 1, User = 2 };

// The windows behind each kind; a kind without an editor cannot register.
class FindRegistry {
public:
    using PickerFactory = std::function<std::unique_ptr<RecordPicker>()>;
    using EditorFactory = std::function<std::unique_ptr<RecordEditor>()>;
    void setPicker(FindKind kind, PickerFactory factory);
    void setEditor(FindKind kind, EditorFactory factory);
    std::unique_ptr<RecordPicker> picker(FindKind kind) const;
    std::unique_ptr<RecordEditor> editor(FindKind kind) const;
    void clear();

private:
    PickerFactory pickers_[3];
    EditorFactory editors_[3];
};
FindRegistry& FindWindows();

// 1 when the search ended (found, picked, or nothing found without
// registration: then with an empty code after the "not registered" box);
// 0 when nothing was found and registration may be offered.
int FindEntity(const QString& entityWord, FindKind kind, const QString& searchText, QString* code, QString* name,
               const FindPlace& place, bool addNew, const QString* filter = nullptr);

// Each returns the name and sets `code`; an empty code means nothing was chosen.
QString FindUser(const QString& searchText, QString* code, const FindPlace& place, bool addNew);
// `filter`: the customer kind ("0" suppliers, "1" sales customers, "2" all),
// optionally a NUL and the outsourcing flag.
QString FindCust(const QString& searchText, QString* code, const QString& filter, const FindPlace& place, bool addNew);
// With `raw`, the rest of the chosen record after the code (name,
// specification, barcode, sale price, unit, quantity, NUL-separated);
// otherwise the name with its specification in brackets.
QString FindProd(const QString& searchText, QString* code, const FindPlace& place, bool addNew, bool raw = false,
                 const QString& filter = {});

// The code a product that is not registered carries on a slip line.
inline const QString kUnregisteredProductCode = QStringLiteral("000000");
