/*
 * Shows a SearchFieldList as a checkable list with an operator box. Every action, whether from the
 * clerk or from the public methods, changes list_ first, and refresh then rebuilds the widgets
 * from it. updating_ is set during refresh, so the itemChanged signals raised by its own
 * setCheckState calls are not taken as clicks. The operator box follows the current field, and
 * closing the dialog only hides it.
 */
#include "ui/grid/frm_find_fld_list.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

FrmFindFldList::FrmFindFldList(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmFindFldList"));
    setWindowTitle(QStringLiteral("검색범위 선택"));
    all_ = new QCheckBox(QStringLiteral("전체(&A)"), this);
    fieldList_ = new QListWidget(this);
    operators_ = new QComboBox(this);
    operators_->setToolTip(QStringLiteral("검색연산(Ctrl+F3)"));
    operators_->addItems(FindOpCaptions());
    operators_->view()->setMinimumWidth(2500 / 15);
    operators_->view()->setMinimumHeight(2000 / 15);
    close_ = new QPushButton(QStringLiteral("닫기 &C   "), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(all_);
    layout->addWidget(fieldList_, 1);
    layout->addWidget(operators_);
    layout->addWidget(close_);
    resize(220, 300);

    connect(close_, &QPushButton::clicked, this, &QWidget::hide);
    connect(all_, &QCheckBox::clicked, this, [this](bool on) { tickAll(on); });
    connect(fieldList_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!updating_) tickField(fieldList_->row(item), item->checkState() == Qt::Checked);
    });
    connect(fieldList_, &QListWidget::currentRowChanged, this, [this](int row) { showOperatorOf(row); });
    connect(operators_, &QComboBox::activated, this, [this](int index) { chooseOperator(index); });
    auto* opKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F3), this);
    connect(opKey, &QShortcut::activated, this, [this] {
        operators_->setFocus();
        operators_->showPopup();
    });
}

void FrmFindFldList::AddFItem(const QString& caption, const QString& expression, const QString& op)
{
    list_.AddFItem(caption, expression, op);
    refresh();
}

void FrmFindFldList::SelDefFItem(int index)
{
    list_.SelDefFItem(index);
    refresh();
}

void FrmFindFldList::ReadSetting()
{
    list_.ReadSetting();
    refresh();
}

void FrmFindFldList::tickField(int index, bool ticked)
{
    list_.setTicked(index, ticked);
    refresh();
}

void FrmFindFldList::tickAll(bool ticked)
{
    list_.setAllTicked(ticked);
    refresh();
}

void FrmFindFldList::selectField(int index)
{
    fieldList_->setCurrentRow(index);
}

void FrmFindFldList::chooseOperator(int captionIndex)
{
    const int field = fieldList_->currentRow();
    // Both a current field and a valid FindOpCaptions index are required. list_ is given the
    // operator's code from FindOpCode, not its caption.
    if (field < 0 || captionIndex < 0 || captionIndex >= FindOpCaptions().size()) return;
    operators_->setCurrentIndex(captionIndex);
    list_.setOperator(field, FindOpCode(FindOpCaptions()[captionIndex]));
}

void FrmFindFldList::refresh()
{
    updating_ = true;
    const int current = fieldList_->currentRow();
    while (fieldList_->count() > list_.count()) delete fieldList_->takeItem(fieldList_->count() - 1);
    for (int i = 0; i < list_.count(); ++i) {
        QListWidgetItem* item = fieldList_->item(i);
        if (!item) {
            item = new QListWidgetItem(fieldList_);
            item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        item->setText(list_.field(i).caption);
        item->setCheckState(list_.field(i).ticked ? Qt::Checked : Qt::Unchecked);
    }
    all_->setChecked(list_.allTicked());
    // Making row 0 current when nothing was current emits currentRowChanged, which also shows that
    // row's operator.
    if (current < 0 && list_.count() > 0) fieldList_->setCurrentRow(0);
    updating_ = false;
    // This is called after updating_ is cleared, so the box shows the current field's operator
    // even when the current row did not change.
    showOperatorOf(fieldList_->currentRow());
}

void FrmFindFldList::showOperatorOf(int index)
{
    if (index < 0 || index >= list_.count()) return;
    // An op whose caption is not in the list gives index -1, which leaves the box with no
    // selection.
    operators_->setCurrentIndex(int(FindOpCaptions().indexOf(FindOpCaption(list_.field(index).op))));
}

void FrmFindFldList::showEvent(QShowEvent* event)
{
    // Re-syncs the box with the current field each time the dialog appears.
    showOperatorOf(fieldList_->currentRow());
    QDialog::showEvent(event);
}

void FrmFindFldList::closeEvent(QCloseEvent* event)
{
    // Closing only hides: the owning window keeps the list for its searches.
    event->ignore();
    hide();
}
