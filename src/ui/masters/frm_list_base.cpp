/*
 * A base dialog for master lists: a top bar with a record limit, a search box, a search-field
 * picker and select, add, edit and close buttons, over a SheetView grid. Subclasses supply the
 * query, columns and search fields through virtual methods and must call setUp after adding their
 * controls. Refresh_Sheet runs buildQuery with the limit's top clause and the ticked fields'
 * condition, then fills the grid column by column. As a picker (FindRecords, pick) the chosen row
 * becomes result_. In management mode Enter and a double click open the record editor, and
 * SyncUpdate reads a saved record back into its row.
 */
#include "ui/masters/frm_list_base.h"

#include "core/prompter.h"
#include "db/database.h"
#include "grid/sheet.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/form_style.h"
#include "ui/controls/hc_limit.h"
#include "ui/controls/modal.h"
#include "ui/grid/form_layout.h"
#include "ui/grid/frm_find_fld_list.h"
#include "ui/grid/sheet_view.h"
#include "ui/grid/spread_ops.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

FrmListBase::FrmListBase(const QString& formName, const QString& caption, FindKind kind, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      kind_(kind)
{
    setObjectName(formName);
    setWindowTitle(caption);

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("pnlTop"));
    top->setFrameShape(QFrame::StyledPanel);
    top->setFrameShadow(QFrame::Raised);
    pnlTop_ = top;
    topBar_ = new QHBoxLayout(top);
    topBar_->setContentsMargins(6, 4, 6, 4);
    topBar_->setSpacing(6);

    hclimit_ = new HCLimit(top);
    hclimit_->setObjectName(QStringLiteral("hclimit"));
    searchLabel_ = new QLabel(QStringLiteral("검색(F3):"), top);
    searchLabel_->setObjectName(QStringLiteral("Label1"));
    txtinput_ = new QLineEdit(top);
    txtinput_->setObjectName(QStringLiteral("txtinput"));
    // The search word gives way first when the bar is short of room; the
    // record limit and the buttons keep their size, so nothing is drawn
    // over its neighbour.
    txtinput_->setMinimumWidth(100);
    // The filter lets eventFilter take Enter, Up and Down and the focus-in before the line edit
    // handles them.
    txtinput_->installEventFilter(this);
    btnShowFindFld_ = new QPushButton(QStringLiteral("..."), top);
    btnShowFindFld_->setObjectName(QStringLiteral("btnShowFindFld"));
    btnShowFindFld_->setToolTip(QStringLiteral("단축키: Shift + F3"));
    btnShowFindFld_->setFixedWidth(28);
    btnSel_ = new QPushButton(QStringLiteral("선택 &S"), top);
    btnSel_->setObjectName(QStringLiteral("btnSel"));
    btnRecAdd_ = new QPushButton(QStringLiteral("추가 F2"), top);
    btnRecAdd_->setObjectName(QStringLiteral("btnRecAdd"));
    btnRecEdit_ = new QPushButton(QStringLiteral("수정 &E"), top);
    btnRecEdit_->setObjectName(QStringLiteral("btnRecEdit"));
    btnClose_ = new QPushButton(QStringLiteral("닫기 &C"), top);
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    // With auto-default off, Enter never clicks a bar button; keyPressEvent swallows the Enter
    // that reaches the dialog.
    for (QPushButton* b : {btnShowFindFld_, btnSel_, btnRecAdd_, btnRecEdit_, btnClose_}) b->setAutoDefault(false);

    topBar_->addWidget(hclimit_);
    topBar_->addSpacing(8);
    topBar_->addWidget(searchLabel_);
    topBar_->addWidget(txtinput_, 1);
    topBar_->addWidget(btnShowFindFld_);
    topBar_->addSpacing(8);
    topBar_->addWidget(btnSel_);
    topBar_->addWidget(btnRecAdd_);
    topBar_->addWidget(btnRecEdit_);
    topBar_->addWidget(btnClose_);

    pnlList_ = new QWidget(this);
    pnlList_->setObjectName(QStringLiteral("pnlList"));
    auto* listLayout = new QVBoxLayout(pnlList_);
    listLayout->setContentsMargins(0, 0, 0, 0);
    spList_ = new SheetView(pnlList_);
    spList_->setObjectName(QStringLiteral("spList"));
    // Filtered so that Enter on a data row and row wrapping are handled before the grid's own
    // keys.
    spList_->installEventFilter(this);
    listLayout->addWidget(spList_);

    mainLayout_ = new QVBoxLayout(this);
    mainLayout_->setContentsMargins(4, 4, 4, 4);
    mainLayout_->setSpacing(4);
    mainLayout_->addWidget(pnlTop_);
    mainLayout_->addWidget(pnlList_, 1);

    connect(btnShowFindFld_, &QPushButton::clicked, this, &FrmListBase::showSearchFields);
    connect(btnSel_, &QPushButton::clicked, this, &FrmListBase::selectActiveRow);
    connect(btnRecAdd_, &QPushButton::clicked, this, &FrmListBase::addRecord);
    connect(btnRecEdit_, &QPushButton::clicked, this, &FrmListBase::editActiveRecord);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
    connect(spList_, &SheetView::cellDoubleClicked, this, [this](int, int row) {
        // A double click outside the data rows, such as on a header, does nothing.
        if (row < 1 || row > spList_->sheet()->maxRows()) return;
        if (management_) editActiveRecord();
        else selectActiveRow();
    });
    // Stores the size for sizeHint and applies it at once.
    setPreferredSize(QSize(900, 560));
}

void FrmListBase::setPreferredSize(const QSize& size)
{
    preferredSize_ = size;
    resize(size);
}

FrmListBase::~FrmListBase() = default;

QSize FrmListBase::sizeHint() const
{
    // Returns the stored size rather than a hint computed from the layout.
    return preferredSize_;
}

void FrmListBase::setUp()
{
    DecorateForm(this, true);
    const auto& cols = columns();
    CommonSpreadDesign(spList_, {});
    Sheet* sheet = spList_->sheet();
    // The sheet's columns are numbered from 1 while the vector starts at 0, hence c + 1 below; a
    // width of 0 or less keeps the grid's default.
    sheet->setMaxCols(int(cols.size()));
    sheet->setMaxRows(0);
    for (int c = 0; c < int(cols.size()); ++c) {
        sheet->setHeaderText(c + 1, cols[size_t(c)].header);
        sheet->setColumnHidden(c + 1, !cols[size_t(c)].shown);
        if (cols[size_t(c)].width > 0) sheet->setColumnWidth(c + 1, cols[size_t(c)].width);
    }
    findFields_ = new FrmFindFldList(this);
    findFields_->setParentName(objectName());
    // The search fields are added in the order of searchFieldDefs, so index i given to SelDefFItem
    // names the same field.
    for (const ListSearchField& f : searchFieldDefs()) findFields_->AddFItem(f.caption, f.expression, f.op);
    const auto& defs = searchFieldDefs();
    for (int i = 0; i < int(defs.size()); ++i)
        if (defs[size_t(i)].byDefault) findFields_->SelDefFItem(i);
    // The saved settings are read only after the default fields are ticked.
    findFields_->ReadSetting();
    // The tick belongs to this list, wherever the window is hosted.
    hclimit_->setWindowName(objectName());
    // Only lists that keep their layout read it and save column widths and popup choices.
    if (savesLayout()) {
        ReadFormIni(this, false, layoutSuffix());
        connect(spList_, &SheetView::columnWidthChanged, this,
                [this](int col) { SaveSpreadColWidth(this, spList_, col, layoutSuffix()); });
        connect(spList_, &SheetView::cellRightClicked, this, [this] { ShowSpreadPopup(this, spList_, layoutSuffix()); });
    }
}

void FrmListBase::setManagementMode(bool on)
{
    management_ = on;
    btnSel_->setVisible(!on);
}

int FrmListBase::FindRecords(const QString& word)
{
    txtinput_->setText(word);
    Refresh_Sheet();
    const int count = spList_->sheet()->maxRows();
    // With exactly one match, result_ is filled at once so the caller can take Result() without
    // showing the window; 0 or several matches leave it as it was.
    if (count == 1) result_ = resultOf(1);
    // With several matches the clerk starts in the search box or picks with
    // the mouse; Tab from the box does not wander into the grid.
    if (count > 1) spList_->setFocusPolicy(Qt::ClickFocus);
    return count;
}

int FrmListBase::FindRecords(const QString& word, const QString& filter)
{
    // The filter is applied first so that the query run by FindRecords sees it.
    applyFilter(filter);
    return FindRecords(word);
}

void FrmListBase::pick(const FindPlace& place)
{
    // qobject_cast yields null when the anchor is not a widget.
    const auto* anchor = qobject_cast<const QWidget*>(place.anchor);
    const int mode = place.horizontalMode;
    // Placement waits until the window is shown, when its size is known.
    PlaceWhenShown(this, [this, anchor, mode] { PlaceFormAt(this, anchor, mode, 3); });
    RunModal(*this);
}

void FrmListBase::Refresh_Sheet()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Sheet* sheet = spList_->sheet();
    // Redraw stays off until afterFill has styled the rows, so the grid is painted once.
    sheet->setRedraw(false);
    sheet->setMaxRows(0);
    const QString word = txtinput_->text();
    // No word or no ticked field gives an empty condition, and the query returns every record up
    // to the record limit.
    const QString search = word.isEmpty() || findFields_->SelCount() == 0 ? QString() : findFields_->GetSQL(word);
    RowSet rs;
    // If the query fails, the grid stays empty; the row set is still closed and afterFill still
    // runs.
    if (OpenQueryOn(MainDb(), rs, buildQuery(hclimit_->GetSQLTop(), search).sql())) {
        const auto& cols = columns();
        sheet->setMaxRows(rs.count());
        // Grid rows count from 1 as the row set moves forward; empty texts are skipped so those
        // cells stay blank.
        for (int r = 1; !rs.eof(); ++r, rs.next())
            for (int c = 0; c < int(cols.size()); ++c) {
                const QString text = cols[size_t(c)].text(rs);
                if (!text.isEmpty()) sheet->setText(c + 1, r, text);
            }
    }
    rs.close();
    afterFill();
    sheet->setRedraw(true);
    if (sheet->maxRows() > 0) {
        // The first rows in view, whatever was scrolled before.
        spList_->showCellAtTop(codeColumn(), 1);
    } else if (isVisible()) {
        MyFloatMsg(QStringLiteral("검색된 결과가 없습니다."));
    }
    QApplication::restoreOverrideCursor();
}

QString FrmListBase::resultOf(int row) const
{
    const Sheet* sheet = spList_->sheet();
    // A NUL character separates code and name, so a code such as A01 comes back as A01, NUL, then
    // the name.
    return sheet->text(codeColumn(), row) + QChar(0) + sheet->text(nameColumn(), row);
}

int FrmListBase::activeDataRow() const
{
    const int row = spList_->activeRow();
    // 0 stands for no data row; every caller treats it as nothing selected.
    return row >= 1 && row <= spList_->sheet()->maxRows() ? row : 0;
}

void FrmListBase::selectActiveRow()
{
    const int row = activeDataRow();
    if (row == 0) {
        InfoMsg(QStringLiteral("리스트에서 자료를 선택하세요."));
        return;
    }
    result_ = resultOf(row);
    accept();
}

void FrmListBase::addRecord()
{
    // When mayAddRecord refuses, no editor opens; the subclass has already told the clerk why.
    if (mayAddRecord()) openEditor(RecordEditor::Add, {});
}

void FrmListBase::editActiveRecord()
{
    const int row = activeDataRow();
    // The record's own code is read from keyColumn, which may differ from the code column shown.
    const QString code = row == 0 ? QString() : spList_->sheet()->text(keyColumn(), row);
    if (code.isEmpty()) {
        InfoMsg(QStringLiteral("먼저 그리드에서 수정할 자료를 선택하세요."));
        return;
    }
    openEditor(RecordEditor::Edit, code);
}

void FrmListBase::openEditor(int mode, const QString& code)
{
    std::unique_ptr<RecordEditor> editor = FindWindows().editor(kind_);
    // No editor is registered for this kind, so nothing opens.
    if (!editor) return;
    editor->setCaller(this);
    editor->showContinueAdd(mode == RecordEditor::Add);
    editor->SetFormMode(mode, editorFilter(), code);
    // The editor is centred horizontally against the top panel; focus returns to the grid after it
    // closes.
    editor->edit(FindPlace{pnlTop_, PlaceCentredH});
    spList_->setFocus();
}

void FrmListBase::SyncUpdate(int mode, const QString& code)
{
    RowSet rs;
    // A one-record condition on codeField, with the code passed through SqlText inside single
    // quotes.
    const QString one = codeField() + QStringLiteral(" = '") + SqlText(code) + QLatin1Char('\'');
    // A failed query leaves the grid as it was.
    if (!OpenQueryOn(MainDb(), rs, buildQuery(QString(), one).sql())) return;
    Sheet* sheet = spList_->sheet();
    // Add always appends a row; Edit rewrites the active row, so it must still be the row that was
    // edited.
    int row = mode == RecordEditor::Add ? 0 : activeDataRow();
    if (rs.eof()) {
        // The record no longer belongs to what the list shows (a product
        // moved to another class): its row goes, a new one is not added.
        if (row > 0) DeleteSpreadRow(spList_, row, false, true);
        return;
    }
    if (row == 0) {
        // A new record stays at the end until the next search sorts it in.
        sheet->setMaxRows(sheet->maxRows() + 1);
        row = sheet->maxRows();
    }
    const auto& cols = columns();
    // Unlike Refresh_Sheet, empty texts are written too, so old values in the row are cleared.
    for (int c = 0; c < int(cols.size()); ++c) sheet->setText(c + 1, row, cols[size_t(c)].text(rs));
    rs.close();
    afterFill();
    // Keeps the clerk's current column, or the code column when there is none.
    const int col = spList_->activeCol() >= 1 ? spList_->activeCol() : codeColumn();
    spList_->setActiveCell(col, row);
}

void FrmListBase::showSearchFields()
{
    // The field list opens placed against the search box.
    PlaceWhenShown(findFields_, [this] { PlaceFormAt(findFields_, txtinput_, 0, 0); });
    RunModal(*findFields_);
}

void FrmListBase::searchFromBox()
{
    Refresh_Sheet();
    if (spList_->sheet()->maxRows() == 0) {
        InfoMsg(QStringLiteral("검색된 자료가 없습니다."));
        return;
    }
    // After a search with results the grid takes Tab focus again, undoing the ClickFocus that
    // FindRecords set for several matches.
    spList_->setFocusPolicy(Qt::StrongFocus);
    spList_->setFocus();
}

bool FrmListBase::wrapRow(int key)
{
    const int rows = spList_->sheet()->maxRows();
    const int row = spList_->activeRow();
    // Without wrapping, or with fewer than two rows, the grid moves as usual.
    if (!wrapsRows() || rows < 2) return false;
    // For example, with 5 rows Down on row 5 jumps to row 1, and Up on row 1 jumps to row 5; the
    // key is consumed.
    if (key == Qt::Key_Down && row == rows) {
        spList_->setActiveCell(spList_->activeCol(), 1);
        return true;
    }
    if (key == Qt::Key_Up && row == 1) {
        spList_->setActiveCell(spList_->activeCol(), rows);
        return true;
    }
    return false;
}

bool FrmListBase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtinput_) {
        if (event->type() == QEvent::FocusIn) {
            // Deferred with a zero timer so the selection is made after the focus change has been
            // fully handled.
            QTimer::singleShot(0, txtinput_, &QLineEdit::selectAll);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Only a search: the window's default button never sees it.
                searchFromBox();
                return true;
            }
            if (key == Qt::Key_Down || key == Qt::Key_Up) {
                // Down and Up in the search box move focus like Tab and Shift+Tab.
                focusNextPrevChild(key == Qt::Key_Down);
                return true;
            }
        }
    } else if (watched == spList_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter picks or edits only on a data row; otherwise it falls through to wrapping and the
        // grid.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && activeDataRow() > 0) {
            if (management_) editActiveRecord();
            else selectActiveRow();
            return true;
        }
        if (wrapRow(key)) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmListBase::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_F2:
        addRecord();
        return;
    case Qt::Key_F3:
        // Shift+F3 opens the search-field list; plain F3 goes to the search box.
        if (shift) showSearchFields();
        else txtinput_->setFocus();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is swallowed here, so QDialog's own Enter handling never accepts the window.
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

QWidget* FrmListBase::activationFocus() const
{
    if (spList_->sheet()->maxRows() > 0) return spList_;
    return txtinput_;
}

void FrmListBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The focus is set after the base show, once the window's widgets are visible.
    if (QWidget* w = activationFocus()) w->setFocus();
}

void FrmListBase::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Ignored when the search box already has focus, so a clerk typing a word is not pulled into
    // the grid; reactivation moves focus only to the grid.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || txtinput_->hasFocus()) return;
    QWidget* w = activationFocus();
    if (w && w != txtinput_) w->setFocus();
}

void FrmListBase::done(int result)
{
    // Every close goes through done, whether by accept or reject, so the layout is saved on each.
    if (savesLayout()) SaveFormIni(this, layoutSuffix());
    QDialog::done(result);
}
