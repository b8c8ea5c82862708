// A window showing every input control of the system with a label, for
// looking at them (under Xvfb as well) while the windows that use them are
// built. Not part of the program the clerks run.
//
//   tamarack-gallery [--screenshot FILE] [--dialog calendar|easydate]

#include "core/prompter.h"
#include "ui/app/gui_prompter.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/frm_calendar.h"
#include "ui/controls/modal.h"
#include "ui/controls/frm_easy_date.h"
#include "ui/controls/hc_combo.h"
#include "ui/controls/hc_date.h"
#include "ui/controls/hc_limit.h"
#include "ui/controls/hc_term.h"
#include "ui/controls/hc_text.h"
#include "ui/controls/uc_find_box.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Gallery lays out sample controls in three group boxes: texts on the left, dates and lists on the
// right. Each row is a right-aligned label beside its control. Two buttons underneath open the
// calendar and easy-date dialogs. Every widget is created with a parent, so the window owns them
// all.
class Gallery : public QWidget {
public:
    Gallery()
    {
        setObjectName(QStringLiteral("FrmGallery"));
        setWindowTitle(QStringLiteral("입력 컨트롤 모음"));
        auto* title = new QLabel(QStringLiteral("  입력 컨트롤 모음"), this);
        title->setMinimumHeight(40);
        SetTitleLabelStyle(title);

        // One text field per HCText setting shown: Korean text, numbers with separators, decimals,
        // upper-case letters, telephone, password and a disabled field.
        auto* texts = new QGroupBox(QStringLiteral("텍스트 (HCText)"), this);
        auto* textGrid = grid(texts);
        auto* name = new HCText(texts);
        name->setText(QStringLiteral("한국식자재유통(주)"));
        name->setIMEMode(10);
        name->setMaxLength(40);
        name->setFocusEffect(true);
        addRow(textGrid, QStringLiteral("거래처명 (한글, 40바이트)"), name);
        auto* amount = new HCText(texts);
        amount->setAcceptType(HCText::AcceptNumber);
        amount->setShowSeparate(true);
        amount->setText(QStringLiteral("1234567"));
        addRow(textGrid, QStringLiteral("금액 (숫자, 천단위)"), amount);
        auto* price = new HCText(texts);
        price->setAcceptType(HCText::AcceptNumber);
        price->setShowSeparate(true);
        price->setDecPlace(2);
        // A negative value with one decimal, given to a field set to two decimal places.
        price->setText(QStringLiteral("-1500.5"));
        addRow(textGrid, QStringLiteral("단가 (소수 2자리)"), price);
        auto* code = new HCText(texts);
        code->setAcceptType(HCText::AcceptLetters);
        code->setConvertCase(HCText::CaseUpper);
        code->setText(QStringLiteral("ABC"));
        addRow(textGrid, QStringLiteral("영문코드 (대문자)"), code);
        auto* tel = new HCText(texts);
        tel->setAcceptType(HCText::AcceptTel);
        tel->setText(QStringLiteral("02-1234-5678"));
        addRow(textGrid, QStringLiteral("전화번호"), tel);
        auto* password = new HCText(texts);
        password->setPasswordChar(QStringLiteral("*"));
        password->setText(QStringLiteral("secret"));
        addRow(textGrid, QStringLiteral("비밀번호"), password);
        auto* locked = new HCText(texts);
        locked->setText(QStringLiteral("수정할 수 없음"));
        locked->setEnabled(false);
        addRow(textGrid, QStringLiteral("사용 안 함"), locked);

        auto* dates = new QGroupBox(QStringLiteral("날짜 (HCDat1, HCDate, HCDateAdv, HCTerm)"), this);
        auto* dateGrid = grid(dates);
        dateGrid->setColumnStretch(1, 0);   // date fields keep their width; the space stays right
        dateGrid->setColumnStretch(2, 1);
        auto* dat1 = new HCDat1(dates);
        // 2004-02-29 is a leap day, so it is a valid date for the field.
        dat1->setText(QStringLiteral("2004-02-29"));
        addRow(dateGrid, QStringLiteral("날짜"), dat1);
        auto* date = new HCDate(dates);
        // The calendar button below opens this field's calendar.
        date->setAllowEmpty(true);
        addRow(dateGrid, QStringLiteral("생일 (비워도 됨)"), date);
        auto* adv = new HCDateAdv(dates);
        addRow(dateGrid, QStringLiteral("기준일"), adv);
        auto* term = new HCTerm(dates);
        // The term starts on the current month; the easy-date button opens its dialog.
        term->ThisMonth();
        addRow(dateGrid, QStringLiteral("조회기간"), term);

        auto* lists = new QGroupBox(QStringLiteral("목록 (HCCombo, HCLimit)"), this);
        auto* listGrid = grid(lists);
        auto* store = new HCCombo(lists);
        // The items carry codes 1 to 3 as their data, and FindCODE is given code 1.
        store->addItem(QStringLiteral("본사창고"), QStringLiteral("1"));
        store->addItem(QStringLiteral("제2창고"), QStringLiteral("2"));
        store->addItem(QStringLiteral("냉동창고"), QStringLiteral("3"));
        store->FindCODE(QStringLiteral("1"), true);
        addRow(listGrid, QStringLiteral("창고"), store);
        auto* tax = new HCCombo(lists);
        // A second way of adding items, each with -1 and a code; setListIndex(1) then picks the
        // second item.
        tax->AddItem(QStringLiteral("0 면세"), -1, QStringLiteral("0"));
        tax->AddItem(QStringLiteral("1 과세(포함)"), -1, QStringLiteral("1"));
        tax->AddItem(QStringLiteral("2 과세(별도)"), -1, QStringLiteral("2"));
        tax->setListIndex(1);
        addRow(listGrid, QStringLiteral("부가세"), tax);
        auto* limit = new HCLimit(lists);
        // Given the gallery's own object name as its window name.
        limit->setWindowName(QStringLiteral("FrmGallery"));
        addRow(listGrid, QStringLiteral("목록 조회"), limit, Qt::AlignLeft);
        // Lookup boxes as a window shows them: one resolved, one being typed.
        auto* customer = new ucFindBox(lists);
        customer->setText(QStringLiteral("한빛초"));
        customer->setCode(QStringLiteral("K0001"));
        addRow(listGrid, QStringLiteral("매출처 (ucFindBox)"), customer);
        auto* product = new ucFindBox(lists);
        product->setFindType(ucFindBox::Product);
        product->setText(QStringLiteral("양파"));
        addRow(listGrid, QStringLiteral("상품 (입력중)"), product);

        auto* buttons = new QHBoxLayout;
        auto* openCalendar = new QPushButton(QStringLiteral("달력 열기"), this);
        auto* openEasyDate = new QPushButton(QStringLiteral("기간 간편설정 열기"), this);
        buttons->addStretch();
        buttons->addWidget(openCalendar);
        buttons->addWidget(openEasyDate);
        // These buttons make the same calls as main's --dialog path: ShowCalendar on the date
        // field and ShowEasyDate on the term.
        connect(openCalendar, &QPushButton::clicked, date, &HCDate::ShowCalendar);
        connect(openEasyDate, &QPushButton::clicked, term, &HCTerm::ShowEasyDate);

        auto* columns = new QHBoxLayout;
        columns->setSpacing(12);
        auto* left = new QVBoxLayout;
        left->addWidget(texts);
        left->addStretch();
        auto* right = new QVBoxLayout;
        right->addWidget(dates);
        right->addWidget(lists);
        right->addStretch();
        // Both columns get stretch 1, so they share extra width evenly.
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);

        // The title is on top, the two columns take the spare height, and the buttons sit at the
        // bottom.
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(10);
        layout->addWidget(title);
        layout->addLayout(columns, 1);
        layout->addLayout(buttons);
    }

private:
    // Column 1, where the controls sit, takes the spare width; the date group overrides this.
    static QGridLayout* grid(QGroupBox* box)
    {
        auto* g = new QGridLayout(box);
        g->setHorizontalSpacing(8);
        g->setVerticalSpacing(6);
        g->setColumnStretch(1, 1);
        return g;
    }
    // Appends a row under those already in the grid. The label is a child of the control's parent
    // and is its buddy. A non-default align, as the HCLimit row uses, keeps the control from being
    // stretched across the cell.
    static void addRow(QGridLayout* g, const QString& label, QWidget* control, Qt::Alignment align = {})
    {
        const int row = g->rowCount();
        auto* l = new QLabel(label, control->parentWidget());
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(control);
        g->addWidget(l, row, 0);
        g->addWidget(control, row, 1, align);
    }
};

// Renders the widget into a pixmap and saves it as PNG; returns false when the file cannot be
// written.
bool saveShot(QWidget* w, const QString& path)
{
    return w->grab().save(path, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tamarack"));
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption shot(QStringLiteral("screenshot"), QStringLiteral("Save the window as PNG and end."),
                                  QStringLiteral("file"));
    const QCommandLineOption dialog(QStringLiteral("dialog"), QStringLiteral("Show a dialog: calendar or easydate."),
                                    QStringLiteral("name"));
    parser.addOption(shot);
    parser.addOption(dialog);
    // process() handles --help itself and ends the program on unknown options.
    parser.process(app);

    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    QFont font(QStringLiteral("NanumGothic"), 10);
    // NanumGothic is used only when installed; otherwise the default font stays.
    if (QFontDatabase::families().contains(QStringLiteral("NanumGothic"))) QApplication::setFont(font);

    GuiPrompter prompter;
    ScopedPrompter scope(&prompter);

    Gallery gallery;
    // 1000 pixels wide and as tall as the layout asks.
    gallery.resize(1000, gallery.sizeHint().height());
    gallery.show();

    const QString file = parser.value(shot);
    const QString which = parser.value(dialog);
    if (which.isEmpty()) {
        // Without --screenshot the window runs until closed. With it, a 300 ms delay lets the
        // shown window be laid out before the grab, and the exit code is 0 when the file is saved
        // and 1 otherwise.
        if (file.isEmpty()) return app.exec();
        QTimer::singleShot(300, &app, [&] { app.exit(saveShot(&gallery, file) ? 0 : 1); });
        return app.exec();
    }

    // The dialog is opened by its control, so it stands where the clerk
    // would see it; a hook takes the picture instead of waiting for a click.
    int status = 0;
    // Lets pending events run so the dialog is laid out, then saves it and calls reject to close
    // it, so the modal call that opened it returns.
    auto take = [&](QWidget& w) {
        QApplication::processEvents();
        if (!file.isEmpty()) {
            status = saveShot(&w, file) ? 0 : 1;
            QMetaObject::invokeMethod(&w, "reject");
        }
    };
    QTimer::singleShot(300, &app, [&] {
        if (!file.isEmpty()) {
            // The hook is set only with --screenshot; without one the dialog waits for the user.
            SetModalHook([&](QDialog& d) { take(d); });
        }
        // Any value other than calendar opens the easy-date dialog. The window's first HCDate or
        // HCTerm child is the one used.
        if (which == QLatin1String("calendar")) gallery.findChild<HCDate*>()->ShowCalendar();
        else gallery.findChild<HCTerm*>()->ShowEasyDate();
        // Reached once the modal dialog has closed, so status already holds what take recorded, or
        // 0 without a file.
        app.exit(status);
    });
    return app.exec();
}
