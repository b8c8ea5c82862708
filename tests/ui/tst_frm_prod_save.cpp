// The product editor and its dialogs, driven by keys on a real database.
#include "core/paths.h"
#include "core/settings.h"
#include "grid/sheet.h"
#include "masters/product_store.h"
#include "rules/find_register.h"
#include "rules/login_user.h"
#include "support/test_env.h"
#include "support/ui_driver.h"
#include "ui/controls/hc_combo.h"
#include "ui/controls/hc_text.h"
#include "ui/controls/uc_find_box.h"
#include "ui/grid/sheet_view.h"
#include "ui/masters/find_windows.h"
#include "ui/masters/frm_prod_save.h"
#include "ui/masters/frm_prod_save_bcode.h"
#include "ui/masters/frm_prod_save_price2.h"
#include "ui/masters/frm_mlty_price.h"
#include "ui/controls/modal.h"
#include "ui/masters/frm_prod_sel.h"
#include "ui/masters/product_picture_editor.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {
// Runs a statement on the main database and ignores its result; init wraps the seeding in
// QVERIFY_DB to catch failures there.
void exec(const QString& sql)
{
    MainDb().exec(sql);
}

// Returns the first column of the first row as text, empty when the query finds nothing.
QString value(const QString& sql)
{
    return MainDb().scalar(sql).toString();
}

int count(const QString& sql)
{
    return MainDb().scalar(sql).toInt();
}

// The second-level class seeded in init; new products in these tests are filed under it.
const QString kClass = QStringLiteral("01010001");

// Shows the editor as the list's add button does, active, with the focus
// where it starts.
void open(FrmProd_save& w, int mode = RecordEditor::Add, const QString& codeOrWord = {})
{
    // The mode and class are set before showing, and the wait makes sure the keys sent afterwards
    // reach this window.
    w.SetFormMode(mode, kClass, codeOrWord);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// A dialog opened over the editor takes the keys, as on the clerk's screen.
void activate(QWidget* dialog)
{
    dialog->activateWindow();
    // QTRY_COMPARE keeps polling, since the window manager activates the dialog asynchronously.
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
}

void typeInto(HCText* field, const QString& text, bool hangul = false)
{
    field->setFocus();
    // Selecting everything first makes the typed text replace what the field holds rather than add
    // to it.
    field->hWnd()->selectAll();
    // With hangul set the text goes in through CommitText; otherwise TypeText sends it as key
    // presses.
    if (hangul) CommitText(text);
    else TypeText(text);
}
} // namespace

class TestFrmProdSave : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    ScriptedPrompter& prompter() { return env->prompter(); }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>();
        // Seeds the root class, the class kClass and product 000041 with barcode 000123 and
        // office-1 prices of 900 and 1300; the later tests count on these, for example the next
        // code 000042, the next barcode 000124 and the loaded price 1300.
        QVERIFY_DB({
            exec("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('01', '농산물', 0, '01')");
            exec("INSERT INTO pclass (code, name, plevel, fullpath) VALUES ('01010001', '신선채소', 2, '01010001')");
            exec("INSERT INTO product_m (code, bcode, name, norm, classcode, bmanage) "
                 "VALUES ('000041', '000123', '대파', '1단', '01010001', 1)");
            exec("INSERT INTO product_d (pcode, ocode, buyprice, saleprice) VALUES ('000041', 1, 900, 1300)");
        });
        LoginUserInfo admin;
        admin.userCode = QStringLiteral("00");
        admin.officeCode = 1;
        // The clerk's office is 1, the office of the seeded price row, so editing 000041 loads its
        // prices.
        SetLoginUser(admin);
        // The find windows have to be registered for FindProd to offer the editor; cleanup clears
        // them before the environment goes away.
        RegisterFindWindows();
    }
    void cleanup()
    {
        FindWindows().clear();
        env.reset();
    }

    // A lookup that finds no product registers one through the editor and
    // receives it: the next automatic code, stock rows, the item text.
    void registerFromALookup()
    {
        prompter().queue(Answer::Yes);   // register the unknown word
        // The hook plays the editor when the lookup opens it modally, so the assertions inside run
        // while FindProd waits.
        ScopedModalHook hook(PlayDialog<FrmProd_save>([](FrmProd_save& w) {
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QCOMPARE(w.windowTitle(), QStringLiteral("상품 - 『신규입력』"));
            QCOMPARE(w.field(FrmProd_save::Name)->Text(), QStringLiteral("적양파"));
            // Multi-level prices stay disabled until the product has been saved; in edit mode the
            // same kind of button is enabled.
            QVERIFY(!w.multiPriceButton(0)->isEnabled());
            w.classList()->FindCODE(kClass, true);
            typeInto(w.field(FrmProd_save::Spec), QStringLiteral("1kg"));
            typeInto(w.field(FrmProd_save::SalePrice), QStringLiteral("1500"));
            PressKey(Qt::Key_F2);
        }));
        QString code;
        // The other fields come back joined by a zero character: name, specification, an empty
        // field, sale price, unit and a final field.
        const QString rest = FindProd(QStringLiteral("적양파"), &code, FindPlace{}, true, true);
        // The automatic code follows the seeded 000041.
        QCOMPARE(code, QStringLiteral("000042"));
        QCOMPARE(rest, QStringList({"적양파", "1kg", "", "1500", "EA", "1"}).join(QChar(0)));
        // The new product gets one row in invn_real.
        QCOMPARE(count("SELECT COUNT(*) FROM invn_real WHERE pcode = '000042'"), 1);
        QCOMPARE(prompter().texts().last(), QStringLiteral("자료가 저장되었습니다."));
    }

    // Enter walks the fields the clerk fills; the skip boxes and the
    // automatic barcode take fields out of the walk and are remembered.
    void fieldsSkippedByEnter()
    {
        FrmProd_save w;
        open(w);
        HCText* barcode = w.field(FrmProd_save::Barcode);
        barcode->setFocus();
        PressKey(Qt::Key_Return);   // the management code is skipped by default
        QCOMPARE(Focused(), w.field(FrmProd_save::Name)->hWnd());
        w.skipBox(1)->click();
        QCOMPARE(Settings::get("Config", "Product_SkipCode"), QStringLiteral("0"));
        barcode->setFocus();
        PressKey(Qt::Key_Return);
        // Once its skip box is cleared, stored as "0", Return from the barcode stops at the
        // management code instead of the name.
        QCOMPARE(Focused(), w.field(FrmProd_save::Code2)->hWnd());

        w.autoCodeBox(1)->click();   // automatic barcode: locked, skipped, and its skip box with it
        QVERIFY(barcode->Locked());
        QVERIFY(!w.skipBox(0)->isEnabled());
        QVERIFY(w.skipBox(0)->isChecked());
        barcode->setFocus();
        // Typing into the locked barcode is refused with a prompt rather than silently ignored.
        TypeText(QStringLiteral("1"));
        QCOMPARE(prompter().texts().last(), QStringLiteral("자동에 체크된 경우 코드는 입력할 수 없습니다."));
        typeInto(w.field(FrmProd_save::Name), QStringLiteral("양파"), true);
        PressKey(Qt::Key_F2);
        // The automatic barcode continues from the seeded 000123.
        QCOMPARE(value("SELECT bcode FROM product_m WHERE name = '양파'"), QStringLiteral("000124"));
        QCOMPARE(Settings::get("Config", "NewProd_AutoCode1"), QStringLiteral("1"));
    }

    // From the product list: a new product goes into the active class and
    // is appended to the grid; a change rewrites its row.
    void addAndChangeFromTheList()
    {
        FrmProd_sel list;
        // An empty word loads every product, so the grid already holds the seeded row.
        list.FindRecords(QString());
        list.show();
        activate(&list);
        ScopedModalHook hook(PlayDialog<FrmProd_save>([](FrmProd_save& w) {
            activate(&w);
            // One hook serves both the add and the change, choosing its steps by the editor's
            // mode.
            if (w.mode() == RecordEditor::Add) {
                QCOMPARE(w.classList()->Text2(), kClass);
                QVERIFY(w.continueAddBox()->isVisible());
                typeInto(w.field(FrmProd_save::Name), QStringLiteral("양파"), true);
            } else {
                QCOMPARE(w.field(FrmProd_save::Name)->Text(), QStringLiteral("양파"));
                typeInto(w.field(FrmProd_save::SalePrice), QStringLiteral("2000"));
            }
            PressKey(Qt::Key_F2);
        }));
        Sheet* sheet = list.grid()->sheet();
        const int rows = sheet->maxRows();
        list.addRecord();
        QCOMPARE(sheet->maxRows(), rows + 1);
        QCOMPARE(sheet->text(product_store::kColName, rows + 1), QStringLiteral("양파"));
        // The appended row also becomes the grid's active row, which editActiveRecord then opens.
        QCOMPARE(list.grid()->activeRow(), rows + 1);
        list.editActiveRecord();
        // A change rewrites the existing row in place, leaving the row count as it was.
        QCOMPARE(sheet->maxRows(), rows + 1);
        QCOMPARE(sheet->text(product_store::kColSalePrice, rows + 1), QStringLiteral("2000"));
    }

    void typedCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("stored");
        // Yes fills "12" up to six characters, giving 120001; No keeps it as typed.
        QTest::addRow("short code filled") << "12" << Answer::Yes << "120001";
        QTest::addRow("short code kept") << "12" << Answer::No << "12";
    }
    // With automatic code off, a code shorter than six characters offers
    // to fill the rest when the clerk leaves it.
    void typedCode()
    {
        QFETCH(QString, typed);
        QFETCH(Answer, answer);
        QFETCH(QString, stored);
        FrmProd_save w;
        open(w);
        // Clearing automatic code puts the focus on the code field and stores "0" for the setting.
        w.autoCodeBox(0)->click();
        QCOMPARE(Focused(), w.field(FrmProd_save::Code)->hWnd());
        prompter().queue(answer);
        TypeText(typed);
        PressKey(Qt::Key_Return);
        // Exactly one prompt, the offer to fill the code, is raised on leaving the field.
        QCOMPARE(prompter().texts(), QStringList{"코드는 6자리를 사용하길 권장합니다. 나머지를 자동으로 채울까요?"});
        QCOMPARE(w.field(FrmProd_save::Code)->Text(), stored);
        QCOMPARE(Settings::get("Config", "NewProd_AutoCode0"), QStringLiteral("0"));
        // A barcode as a scanner sends it loses its leading "+".
        typeInto(w.field(FrmProd_save::Barcode), QStringLiteral("+8801"));
        PressKey(Qt::Key_Return);
        QCOMPARE(w.field(FrmProd_save::Barcode)->Text(), QStringLiteral("8801"));
        typeInto(w.field(FrmProd_save::Name), QStringLiteral("양파"), true);
        PressKey(Qt::Key_F2);
        // A successful save closes the window; the stored row is then found by the code kept or
        // filled in.
        QVERIFY(!w.isVisible());
        QCOMPARE(value("SELECT bcode FROM product_m WHERE code = '" + stored + "'"), QStringLiteral("8801"));
    }

    // The refusals of the save, each leaving the window open with what was typed.
    void refusals()
    {
        FrmProd_save w;
        open(w);
        w.autoCodeBox(0)->click();
        typeInto(w.field(FrmProd_save::Code), QStringLiteral("000041"));
        PressKey(Qt::Key_Return);
        // An existing code is refused as the field is left, before any save.
        QCOMPARE(prompter().texts(), QStringList{"『000041』는 이미 존재하는 코드입니다."});
        // The focus is put back on the code field; QTRY_COMPARE waits for it rather than checking
        // at once.
        QTRY_COMPARE(Focused(), w.field(FrmProd_save::Code)->hWnd());

        prompter().clear();
        typeInto(w.field(FrmProd_save::Name), QStringLiteral("대파"), true);
        typeInto(w.field(FrmProd_save::Spec), QStringLiteral("1단"), true);
        prompter().queue(Answer::No);   // the same name and specification: do not save
        PressKey(Qt::Key_F2);
        QCOMPARE(prompter().prompts().last().caption, QStringLiteral("동일 상품명(규격) 발견"));
        QCOMPARE(prompter().prompts().last().text,
                 QStringLiteral("『대파(1단)』는 이미 등록된 상품명(규격)입니다.\n\n그래도, 등록하시겠습니까?"));
        QVERIFY(w.isVisible());

        prompter().clear();
        typeInto(w.field(FrmProd_save::Spec), QStringLiteral("2단"), true);
        // The supplier text was never confirmed with Enter, so no supplier code is known and the
        // save stops at that point.
        w.supplierBox()->setText(QStringLiteral("모르는곳"));
        PressKey(Qt::Key_F2);
        QCOMPARE(prompter().texts(),
                 QStringList{"주매입처 입력후 엔터를 치지 않아 코드를 알수 없습니다.\n주매입처에서 엔터를 치세요."});
        // Clearing the supplier leaves the clash of the code as the only reason for the next
        // refusal.
        w.supplierBox()->setText(QString());

        // The typed code is taken by another computer after the field was left.
        prompter().clear();
        typeInto(w.field(FrmProd_save::Code), QStringLiteral("P00009"));
        // The code check is repeated at save time, so a row added after the field check is still
        // caught.
        exec("INSERT INTO product_m (code, name) VALUES ('P00009', '다른것')");
        PressKey(Qt::Key_F2);
        QCOMPARE(prompter().texts(), QStringList{"『P00009』는 이미 존재하는 코드입니다."});
        QVERIFY(w.isVisible());
        // The refused save leaves the typed fields as they were.
        QCOMPARE(w.field(FrmProd_save::Name)->Text(), QStringLiteral("대파"));
    }

    // A save that fails in the middle writes nothing, says so, and keeps the
    // fields for another try.
    void failedSaveKeepsTheFields()
    {
        // This stray row has the next automatic code, so the product's detail insert collides with
        // it and the save fails.
        exec("INSERT INTO product_d (pcode, ocode) VALUES ('000042', 1)");   // left from a deleted product
        FrmProd_save w;
        open(w);
        typeInto(w.field(FrmProd_save::Name), QStringLiteral("양파"), true);
        PressKey(Qt::Key_F2);
        QVERIFY(w.isVisible());
        QVERIFY(prompter().texts().contains(QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다.")));
        // No product_m row remains, so the part already written is undone with the rest.
        QCOMPARE(count("SELECT COUNT(*) FROM product_m WHERE name = '양파'"), 0);
        QCOMPARE(w.field(FrmProd_save::Name)->Text(), QStringLiteral("양파"));
        // AddedRec stays empty, so nothing is reported as added.
        QCOMPARE(w.AddedRec(), QString());
    }

    // Keep the values and continue: each save empties only the code; the
    // next one gets the next code and asks about the repeated product.
    void keepValuesForASeries()
    {
        FrmProd_save w;
        // Continuing to add has to be offered before the window opens for its boxes to take part.
        w.showContinueAdd(true);
        open(w);
        w.continueAddBox()->setChecked(true);
        w.keepDataBox()->setChecked(true);
        typeInto(w.field(FrmProd_save::Name), QStringLiteral("양파"), true);
        typeInto(w.field(FrmProd_save::BuyPrice), QStringLiteral("700"));
        PressKey(Qt::Key_F2);
        QVERIFY(w.isVisible());
        // With continue-add and keep-data the window stays open after the save and the name is
        // kept.
        QCOMPARE(w.field(FrmProd_save::Name)->Text(), QStringLiteral("양파"));
        prompter().queue(Answer::Yes);   // save the same name and specification again
        PressKey(Qt::Key_F2);
        // The duplicate question is the second-to-last prompt, followed by the message the save
        // raises.
        QCOMPARE(prompter().prompts().at(prompter().prompts().size() - 2).caption, QStringLiteral("동일 상품명(규격) 발견"));
        QCOMPARE(count("SELECT COUNT(*) FROM product_m WHERE name = '양파'"), 2);
        // Both saves received automatic codes in turn, 000042 and 000043.
        QCOMPARE(value("SELECT MAX(code) FROM product_m"), QStringLiteral("000043"));
        // The kept buy price of 700 is saved for both products.
        QCOMPARE(count("SELECT COUNT(*) FROM product_d WHERE buyprice = 700"), 2);
        QCOMPARE(Settings::get("Config_Form", "상품등록_입력내용유지"), QStringLiteral("1"));
    }

    // Changing: the code cannot be typed over; a rename reaches the lines.
    void changingAProduct()
    {
        // A sale line holding the old name, to see whether the rename reaches it.
        exec("INSERT INTO sale (code, pcode, pname, pnorm) VALUES ('S1', '000041', '대파', '1단')");
        FrmProd_save w;
        open(w, RecordEditor::Edit, QStringLiteral("000041"));
        QCOMPARE(w.windowTitle(), QStringLiteral("상품 - 『수정』"));
        // The sale price comes from the seeded office-1 row of product_d.
        QCOMPARE(w.field(FrmProd_save::SalePrice)->Value(), 1300.0);
        QVERIFY(w.multiPriceButton(1)->isEnabled());
        // The sale side's levels of this product, named with its specification.
        {
            QString opened;
            // The hook receives whatever dialog opens, and the cast checks that it is the
            // price-level window.
            ScopedModalHook hook([&](QDialog& d) {
                auto* levels = qobject_cast<FrmMltyPrice*>(&d);
                QVERIFY(levels);
                opened = levels->product() + QLatin1Char(' ') + levels->productBox()->text();
                // The sale-side button was used, so the dialog opens on side 1.
                QVERIFY(levels->sideButton(1)->isChecked());
            });
            w.multiPriceButton(1)->click();
            QCOMPARE(opened, QStringLiteral("000041 대파(1단)"));
        }
        w.field(FrmProd_save::Code)->setFocus();
        TypeText(QStringLiteral("9"));
        // In edit mode any key in the code field is refused, and the code stays unchanged.
        QCOMPARE(prompter().texts(), QStringList{"코드는 수정할 수 없습니다."});
        QCOMPARE(w.field(FrmProd_save::Code)->Text(), QStringLiteral("000041"));
        typeInto(w.field(FrmProd_save::Name), QStringLiteral("쪽파"), true);
        PressKey(Qt::Key_F2);
        QVERIFY(!w.isVisible());
        // Saving the new name rewrites pname on the existing sale line.
        QCOMPARE(value("SELECT pname FROM sale WHERE code = 'S1'"), QStringLiteral("쪽파"));
        // Saving a change adds no record, so AddedRec stays empty.
        QCOMPARE(w.AddedRec(), QString());

        // A product without a row at the clerk's office loads nothing, and
        // what the clerk types then never overwrites it.
        exec("INSERT INTO product_m (code, name, norm, classcode, bigo) VALUES ('OTHER1', '배', '', '01010001', '메모')");
        FrmProd_save other;
        open(other, RecordEditor::Edit, QStringLiteral("OTHER1"));
        QCOMPARE(other.field(FrmProd_save::Name)->Text(), QString());
        typeInto(other.field(FrmProd_save::Name), QStringLiteral("사과"), true);
        prompter().clear();
        PressKey(Qt::Key_F2);
        QCOMPARE(prompter().texts(), QStringList{"수정된 내용이 없거나, 자료저장을 실패하였습니다."});
        // The failed save left the memo untouched.
        QCOMPARE(value("SELECT bigo FROM product_m WHERE code = 'OTHER1'"), QStringLiteral("메모"));
    }

    void standardPrice_data()
    {
        QTest::addColumn<QString>("standard");
        QTest::addColumn<QString>("buyPercent");
        QTest::addColumn<QString>("salePercent");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("saleLabel");
        QTest::addColumn<double>("buyPrice");
        QTest::addColumn<double>("salePrice");
        // Worked example: 10000 less 10% gives a buy price of 9000, and 10000 plus 15% gives a
        // sale price of 11500.
        QTest::addRow("both sides") << "10000" << "-10" << "15" << true << "(11,500)" << 9000.0 << 11500.0;
        // 1005 plus 10% is 1105.5, which rounds up to 1106; at 0% the buy price stays 1005.
        QTest::addRow("half a unit rounds up") << "1005" << "0" << "10" << true << "(1,106)" << 1005.0 << 1106.0;
        // With a standard of 0 the percentages produce nothing and the loaded 900 and 1300 remain.
        QTest::addRow("no standard price keeps the prices") << "0" << "5" << "7" << true << "(0)" << 900.0 << 1300.0;
        // Cancel still shows the computed label, but the prices stay as loaded and the standard
        // and percentage read back as 0.
        QTest::addRow("cancel") << "10000" << "-10" << "15" << false << "(11,500)" << 900.0 << 1300.0;
    }
    void standardPrice()
    {
        QFETCH(QString, standard);
        QFETCH(QString, buyPercent);
        QFETCH(QString, salePercent);
        QFETCH(bool, ok);
        QFETCH(QString, saleLabel);
        QFETCH(double, buyPrice);
        QFETCH(double, salePrice);
        FrmProd_save w;
        open(w, RecordEditor::Edit, QStringLiteral("000041"));
        QString shown;
        ScopedModalHook hook(PlayDialog<FrmProd_save_price2>([&](FrmProd_save_price2& d) {
            activate(&d);
            QCOMPARE(d.findChild<QLabel*>("lblProdName")->text(), QStringLiteral("대파(1단)"));
            const QString typed[3] = {standard, buyPercent, salePercent};
            for (int i = 0; i < 3; ++i) {
                d.field(i)->setFocus();
                d.field(i)->hWnd()->selectAll();
                // Delete after selecting everything empties the field, so only the typed value
                // remains.
                PressKey(Qt::Key_Delete);
                TypeText(typed[i]);
            }
            // The label is read before the buttons close the dialog.
            shown = d.priceLabel(2)->text();
            d.findChild<QPushButton*>(ok ? "btnOK" : "btnCancel")->click();
        }));
        w.findChild<QPushButton*>("btnBasePrice")->click();
        QCOMPARE(shown, saleLabel);
        QCOMPARE(w.field(FrmProd_save::BuyPrice)->Value(), buyPrice);
        QCOMPARE(w.field(FrmProd_save::SalePrice)->Value(), salePrice);
        // Only OK passes the standard price and the sale percentage back to the editor.
        QCOMPARE(w.standardPrice(), ok ? standard.toDouble() : 0.0);
        QCOMPARE(w.salePercent(), ok ? salePercent.toDouble() : 0.0);
        // After the dialog closes the focus lands on the save button, so F2 goes to the editor.
        QCOMPARE(w.focusWidget(), w.saveButton());   // the window's focus once it is active again
        QTest::keyClick(&w, Qt::Key_F2);
        // The sale percentage is saved with the product, or 0 after a cancel.
        QCOMPARE(MainDb().scalar("SELECT salepricepct FROM product_d WHERE pcode = '000041'").toDouble(),
                 ok ? salePercent.toDouble() : 0.0);
    }

    void furtherBarcodes_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addRow("OK copies all six") << true;
        QTest::addRow("cancel copies none") << false;
    }
    void furtherBarcodes()
    {
        QFETCH(bool, ok);
        FrmProd_save w;
        open(w, RecordEditor::Edit, QStringLiteral("000041"));
        ScopedModalHook hook(PlayDialog<FrmProd_save_bcode>([&](FrmProd_save_bcode& d) {
            activate(&d);
            // The dialog's first field starts with the product's current barcode.
            QCOMPARE(d.field(0)->Text(), QStringLiteral("000123"));
            for (int i = 0; i < FrmProd_save_bcode::kFields; ++i) {
                d.field(i)->setFocus();
                d.field(i)->hWnd()->selectAll();
                TypeText(QStringLiteral("B%1").arg(i + 1));
            }
            d.findChild<QPushButton*>(ok ? "btnOK" : "btnCancel")->click();
        }));
        w.findChild<QPushButton*>("btnAddBarcode")->click();
        // On OK the first field becomes the main barcode and the rest become the further ones;
        // cancel leaves the barcode and five empty entries.
        QCOMPARE(w.field(FrmProd_save::Barcode)->Text(), ok ? QStringLiteral("B1") : QStringLiteral("000123"));
        QCOMPARE(w.moreBarcodes(), ok ? QStringList({"B2", "B3", "B4", "B5", "B6"}) : QStringList(5, QString()));
        QTest::keyClick(&w, Qt::Key_F2);
        // The sixth barcode is stored in bcode6.
        QCOMPARE(value("SELECT bcode6 FROM product_m WHERE code = '000041'"), ok ? QStringLiteral("B6") : QString());
    }

    // Choosing, refusing, warning about, enlarging and removing pictures;
    // the paths are what the product keeps.
    void pictures()
    {
        QTemporaryDir outside;
        // One picture lies outside the program folder and one inside it, and each is chosen in
        // turn below.
        const QString picture = outside.filePath(QStringLiteral("onion.png"));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::green);
        QVERIFY(image.save(picture));
        const QString inside = QDir(ProgramFolder()).filePath(QStringLiteral("pear.png"));
        QVERIFY(image.save(inside));
        // "/a/" is 3 bytes, 47 two-byte characters are 94 and ".png" is 4, giving 101, one over
        // the limit of 100.
        const QString tooLong = QStringLiteral("/a/") + QString(47, QChar(u'가')) + QStringLiteral(".png");

        FrmProd_save w;
        open(w, RecordEditor::Edit, QStringLiteral("000041"));
        ProductPictureEditor* pics = w.pictures();
        prompter().queueFile(tooLong);   // 101 bytes in the legacy code page
        pics->button(0)->click();
        QCOMPARE(prompter().texts().last(),
                 QStringLiteral("이미지 경로가 너무 깁니다. 최대 100자까지 허용됩니다. 현재길이:101\n\n") + tooLong);
        // The refused path is not stored in the frame.
        QCOMPARE(pics->paths().at(0), QString());

        prompter().queueFile(picture);
        pics->button(0)->click();
        prompter().queueFile(inside);
        // Clicking an empty frame opens the chooser just as the button does.
        QTest::mouseClick(pics->frame(2), Qt::LeftButton);   // an empty frame chooses too
        // A path inside the program folder raises a message about that folder but is still
        // accepted.
        QVERIFY(prompter().texts().last().startsWith(QStringLiteral("프로그램 설치 폴더(")));
        // Frame 1 was never chosen and stays empty between the two pictures.
        QCOMPARE(pics->paths().mid(0, 3), (QStringList{picture, QString(), inside}));

        // Clicking a filled frame shows it enlarged and gives the focus to the big picture, so
        // Delete goes there.
        QTest::mouseClick(pics->frame(0), Qt::LeftButton);
        QVERIFY(pics->bigPicture()->isVisible());
        QCOMPARE(Focused(), pics->bigPicture());
        prompter().queue(Answer::No);
        // Answering No keeps the path.
        PressKey(Qt::Key_Delete);
        QCOMPARE(pics->paths().at(0), picture);
        prompter().queue(Answer::Yes);
        PressKey(Qt::Key_Delete);
        QCOMPARE(prompter().prompts().last().caption, QStringLiteral("상품이미지 삭제"));
        QVERIFY(!pics->bigPicture()->isVisible());
        QCOMPARE(pics->paths().at(0), QString());
        // Removing a picture clears only the product's path; the file itself stays on disk.
        QVERIFY(QFile::exists(picture));

        QTest::keyClick(&w, Qt::Key_F2);
        // The removal is saved as an empty pic1, while pic3 keeps the path from the program
        // folder.
        QCOMPARE(value("SELECT pic1 FROM product_m WHERE code = '000041'"), QString());
        QCOMPARE(value("SELECT pic3 FROM product_m WHERE code = '000041'"), inside);

        // A path this computer cannot read (a folder only others reach) is
        // kept as the product's; the frame just shows nothing.
        exec("UPDATE product_m SET pic2 = '//nas/사진/gone.png' WHERE code = '000041'");
        FrmProd_save again;
        open(again, RecordEditor::Edit, QStringLiteral("000041"));
        QCOMPARE(again.pictures()->paths().at(1), QStringLiteral("//nas/사진/gone.png"));
        // The unreadable path leaves frame 1 blank, while frame 2 still loads its picture.
        QVERIFY(again.pictures()->frame(1)->pixmap().isNull());
        QVERIFY(!again.pictures()->frame(2)->pixmap().isNull());
        QTest::keyClick(&again, Qt::Key_F2);
        // Saving again writes the unreadable path back unchanged.
        QCOMPARE(value("SELECT pic2 FROM product_m WHERE code = '000041'"), QStringLiteral("//nas/사진/gone.png"));
    }
};

QTEST_MAIN(TestFrmProdSave)
#include "tst_frm_prod_save.moc"
