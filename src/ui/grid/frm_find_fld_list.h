#pragma once
#include "grid/search_condition.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

// "검색범위 선택": the searchable fields of one list window with a tick and a
// match operator each. The owning window fills it once (ParentName,
// AddFItem, SelDefFItem, ReadSetting), shows and hides it, and asks GetSQL
// when it refreshes. Every choice is stored at once in the settings store.
class FrmFindFldList : public QDialog {
    Q_OBJECT
public:
    explicit FrmFindFldList(QWidget* parent = nullptr);

    void setParentName(const QString& name) { list_.setParentName(name); }
    const QString& ParentName() const { return list_.ParentName(); }
    void AddFItem(const QString& caption, const QString& expression, const QString& op);
    void SelDefFItem(int index);
    void ReadSetting();
    int SelCount() const { return list_.SelCount(); }
    QString GetSQL(const QString& word) const { return list_.GetSQL(word); }
    const SearchFieldList& fields() const { return list_; }

    // The clerk's actions, also for driving the window without a screen.
    void tickField(int index, bool ticked);
    void tickAll(bool ticked);
    void selectField(int index);
    void chooseOperator(int captionIndex);

    QListWidget* fieldList() const { return fieldList_; }
    QComboBox* operatorBox() const { return operators_; }
    QCheckBox* allBox() const { return all_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();
    void showOperatorOf(int index);

    SearchFieldList list_;
    QCheckBox* all_;
    QListWidget* fieldList_;
    QComboBox* operators_;
    QPushButton* close_;
    bool updating_ = false;
};
