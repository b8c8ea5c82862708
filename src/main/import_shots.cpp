// Pictures of the order import window during and after an import of the
// example sheet, of the kitchen's next order sheet and of the check's
// warnings, of the unmatched list and of the matching window with its
// suggestions, on a program folder made with `tamarack-cli init --demo`.
// Run under Xvfb; every question is answered Yes. Not for clerks: it
// changes the demo database (imports the sheet, then removes three
// product matches).
//
//   tamarack-import-shots SHEET OUTDIR

#include "core/prompter.h"
#include "db/database.h"
#include "db/startup.h"
#include "grid/sheet.h"
#include "orders/order_template.h"
#include "rules/login.h"
#include "ui/app/frm_main.h"
#include "ui/app/korean_translations.h"
#include "ui/controls/modal.h"
#include "ui/controls/uc_find_box.h"
#include "ui/grid/sheet_view.h"
#include "ui/masters/find_windows.h"
#include "ui/orders/frm_import_runs.h"
#include "ui/orders/frm_prod_match.h"
#include "ui/orders/frm_tool_batch_sale2.h"
#include "ui/orders/frm_unmatched_list.h"
#include "ui/orders/import_windows.h"

#include <QApplication>
#include <QScreen>
#include <QFontDatabase>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextStream>
#include <QToolBar>
#include <functional>

namespace {
class YesPrompter : public Prompter {
public:
    explicit YesPrompter(QString sheet) : sheet_(std::move(sheet)) {}
    // Called with every question before it is answered.
    std::function<void(const Prompt&)> asked;
    Answer ask(const Prompt& p) override
    {
        QTextStream(stderr) << p.text << "\n";
        if (asked) asked(p);
        return p.kind == PromptKind::Question || p.kind == PromptKind::QuestionCancel ? Answer::Yes : Answer::Ok;
    }
    void floatMessage(const QString&) override {}
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return sheet_; }
    QColor chooseColor(const QString&, const QColor& initial) override { return initial; }
    QString inputText(const QString&, const QString&, const QString& initial, bool* ok) override
    {
        if (ok) *ok = true;
        return initial;
    }
private:
    QString sheet_;
};

bool shot(QWidget* w, const QString& file)
{
    QApplication::processEvents();
    const bool ok = w->grab().save(file);
    QTextStream(stderr) << (ok ? "saved " : "cannot save ") << file << "\n";
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // As the program itself: Korean weekdays and Qt's own buttons.
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    InstallKoreanTranslations(app);
    QApplication::setApplicationName(QStringLiteral("Tamarack"));
    if (QFontDatabase::families().contains(QStringLiteral("NanumGothic")))
        QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 10));
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: tamarack-import-shots SHEET OUTDIR\n";
        return 2;
    }
    const QString sheet = args.at(1), out = args.at(2);
    YesPrompter prompter(sheet);
    ScopedPrompter scope(&prompter);
    if (!InitApp(false).ok || !GetLoginUserInfo(QStringLiteral("ADMIN"))) return 1;
    RegisterFindWindows();
    RegisterImportWindows();

    bool ok = true;
    {
        frmMain main;
        // The screen the pictures are taken on (1366x768 under Xvfb), whole.
        if (QScreen* screen = QGuiApplication::primaryScreen()) main.setGeometry(screen->availableGeometry());
        main.showMaximized();
        ucFindBox::setFindAnchor(main.toolBar());
        auto* w = qobject_cast<FrmTool_BatchSale2*>(main.openFunction(QStringLiteral("FrmTool_BatchSale2")));
        if (!w) return 1;
        if (QMdiSubWindow* sub = main.mdiArea()->subWindowList().value(0)) sub->showMaximized();
        w->fbCust()->nameBox()->setText(QStringLiteral("한빛초등학교"));
        w->fbCust()->ProcFind();
        w->txtYYYYMM()->setText(QStringLiteral("2026-12"));
        w->btnGetXLSFile()->click();

        bool during = false;
        QObject::connect(w->ProgressBar1(), &QProgressBar::valueChanged, w, [&](int value) {
            if (during || value < 9 || !w->txtLog()->toPlainText().contains(QStringLiteral("가져오기작업 시작"))) return;
            during = true;
            w->spList()->showCellAtTop(8, 6);
            ok = shot(&main, out + QStringLiteral("/import-running.png")) && ok;
        });
        w->importSheet();
        w->spList()->showCellAtTop(8, 1);
        ok = shot(&main, out + QStringLiteral("/import-done.png")) && ok;
        {
            // The kitchen's runs, as "가져오기 내역" lists them.
            ScopedModalHook runsHook([&](QDialog& dialog) {
                if (!qobject_cast<FrmImportRuns*>(&dialog)) return;
                dialog.show();
                ok = shot(&dialog, out + QStringLiteral("/import-runs.png")) && ok;
            });
            w->btnRuns()->click();
        }

        // February's sheet of the kitchen as "양식 만들기" writes it, its
        // header row shown as the grid's.
        {
            SheetView view;
            Sheet* t = view.sheet();
            FillOrderTemplateSheet(BuildOrderTemplate(MainDb(), QStringLiteral("K0001"), QStringLiteral("2027-02"), true, 1), *t);
            for (int c = 1; c <= t->maxCols(); ++c) t->setHeaderText(c, t->text(c, 1));
            t->setRowHidden(1, true);
            view.resize(1280, 520);
            view.show();
            ok = shot(&view, out + QStringLiteral("/order-template.png")) && ok;
        }
        // The December sheet taken for February: its days fall on Sundays
        // and the New Year holidays, and the check says so before it asks.
        prompter.asked = [&](const Prompt& p) {
            if (p.text.startsWith(QStringLiteral("자료검사도중"))) ok = shot(&main, out + QStringLiteral("/import-warnings.png")) && ok;
        };
        w->txtYYYYMM()->setText(QStringLiteral("2027-02"));
        w->importSheet();
        prompter.asked = nullptr;
        w->txtYYYYMM()->setText(QStringLiteral("2026-12"));

        // Three products the kitchen's sheet names but nobody has matched.
        MainDb().exec(QStringLiteral("DELETE FROM prodmatch WHERE ccode = 'K0001' AND pcode IN ('000003', '000029', '000059')"));
        MainDb().exec(QStringLiteral("UPDATE customer SET compalias = 'old-방앗간' WHERE code = 'S0006'"));
        w->importSheet();
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* list = qobject_cast<FrmUnmatchedList*>(&dialog);
            if (!list) return;
            dialog.resize(760, 360);
            dialog.show();
            ok = shot(&dialog, out + QStringLiteral("/unmatched.png")) && ok;
            list->sendToMatching();
        });
        w->btnUnmatched()->click();
        FrmProd_match* match = nullptr;
        for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
            if (auto* m = qobject_cast<FrmProd_match*>(sub->widget())) match = m;
        if (!match) return 1;
        match->parentWidget()->showMaximized();
        match->spList()->setFocus();
        match->spList()->setActiveCell(FrmProd_match::ProductName, 2);
        ok = shot(&main, out + QStringLiteral("/prod-match.png")) && ok;
    }
    DestroyApp();
    return ok ? 0 : 1;
}
