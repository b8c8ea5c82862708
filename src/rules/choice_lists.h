#pragma once
#include <QList>
#include <QString>

// The choice lists many editors share, as data: the combo controls show
// the items, select `selected` and size their drop-down list. A system
// combo carries a hidden text per item, a plain one a whole-number item
// data. Database errors show the query error box and leave the list with
// the items read so far.

struct ChoiceItem {
    QString text;     // shown
    QString hidden;   // system combo's hidden text (often a code)
    int data = 0;     // plain combo's item data
};

struct ChoiceList {
    QList<ChoiceItem> items;
    int selected = -1;     // -1: nothing selected
    // Drop-down list size in the legacy units (twips, 15 to a pixel at 96
    // dpi); 0 leaves the control's own size.
    int listWidth = 0;
    int listHeight = 0;

    int count() const { return int(items.size()); }
    QString selectedText() const { return selected >= 0 && selected < count() ? items[selected].text : QString(); }
    QString selectedHidden() const
    {
        return selected >= 0 && selected < count() ? items[selected].hidden : QString();
    }
    int indexOfHidden(const QString& hidden) const;
};

ChoiceList FillCustKind(bool withBlank);
ChoiceList FillFindOp(int index);
ChoiceList FillTaxMode(bool withBlank);
// Offices in name order; the logged-in user's office selected.
ChoiceList FillOffices(bool withAll);
// Warehouses in name order; the one with `code` selected, else the first.
ChoiceList FillWarehouses(bool withAll, int code, int width);
ChoiceList FillQuality(int index);
ChoiceList FillCustGroup(int index, bool withHeader);
// One level (0 large, 1 middle, 2 small) of product classes, optionally
// only those whose path starts with `pathPrefix`.
ChoiceList FillClassLevel(bool withAll, int index, int level, const QString& pathPrefix = {});
// The large, middle and (when given) small lists, each narrowed by the
// class chosen in the one above it.
void FillClassChain(ChoiceList& large, ChoiceList& middle, ChoiceList* small, bool withAll, int index);
// Every class as an indented tree, or only the small classes.
ChoiceList FillAllClasses(bool withAll, int index, bool smallOnly);

// The per-user class ordering ("정렬기준"/"대분류"): true orders by name.
bool ClassesByName();
