#pragma once
#include "orders/order_grid.h"
#include "orders/order_import.h"
#include "orders/order_sheet_file.h"

#include <QElapsedTimer>
#include <QWidget>
#include <optional>

class HCCombo;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class SheetView;
class ucFindBox;

// "엑셀자료 가져오기 - Norvale 전용": a customer's monthly order sheet loaded
// into a grid and imported through OrderImporter. The window is the
// importer's observer: the log, the progress bar and the bold cells follow
// the pass as it runs, and "중지" ends it after the cell being written.
class FrmTool_BatchSale2 : public QWidget, private OrderImportObserver {
    Q_OBJECT
public:
    explicit FrmTool_BatchSale2(QWidget* parent = nullptr);
    ~FrmTool_BatchSale2() override;

    // Loads the file named in the path field (no message when it is missing).
    void loadFile();
    void loadSheet(int index);
    void pickFile();
    void importSheet();
    void stopImport();
    // "미등록 자료": every unknown supplier and unmatched product at once.
    void listUnmatched();
    void openProdMatch();
    // "가져오기 내역": the runs of the chosen customer, one of which may be undone.
    void openRuns();
    // "양식 만들기": the chosen customer's order sheet of the chosen month,
    // written into the export folder for mailing.
    void makeTemplate();
    bool isImporting() const { return importer_ != nullptr; }

    ucFindBox* fbCust() const { return fbCust_; }
    HCCombo* hcmbSHouse() const { return hcmbSHouse_; }
    QLineEdit* txtYYYYMM() const { return txtYYYYMM_; }
    QCheckBox* chkGood() const { return chkGood_; }
    QLineEdit* txtPathExcel() const { return txtPathExcel_; }
    QPushButton* btnGetXLSFile() const { return btnGetXLSFile_; }
    QComboBox* cmbSheet() const { return cmbSheet_; }
    QLineEdit* txtStartRow() const { return txtStartRow_; }
    QLineEdit* txtEndRow() const { return txtEndRow_; }
    QLabel* lblDataCnt() const { return lblDataCnt_; }
    SheetView* spList() const { return spList_; }
    QPlainTextEdit* txtLog() const { return txtLog_; }
    QProgressBar* ProgressBar1() const { return progressBar1_; }
    QPushButton* btnProdMatch() const { return btnProdMatch_; }
    QPushButton* btnUnmatched() const { return btnUnmatched_; }
    QPushButton* btnRuns() const { return btnRuns_; }
    QPushButton* btnTemplate() const { return btnTemplate_; }
    QPushButton* btnImport() const { return btnImport_; }
    QPushButton* btnStop() const { return btnStop_; }
    QPushButton* btnClose() const { return btnClose_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void log(const QString& line) override;
    void cellImported(int column, int row) override;
    void progress(int value, int maximum) override;
    void keepScreenAlive(bool now);
    void showGrid();
    OrderImportParams chosenParams() const;
    void focusRefused(ImportField field);
    void pathEdited(const QString& path);

    OrderSheetFile file_;
    OrderGrid grid_;
    OrderImporter* importer_ = nullptr;
    bool clearLogOnNext_ = false;
    QElapsedTimer sinceRepaint_;

    ucFindBox* fbCust_;
    HCCombo* hcmbSHouse_;
    QLineEdit* txtYYYYMM_;
    QCheckBox* chkGood_;
    QLineEdit* txtPathExcel_;
    QPushButton* btnGetXLSFile_;
    QComboBox* cmbSheet_;
    QLineEdit* txtStartRow_;
    QLineEdit* txtEndRow_;
    QLabel* lblDataCnt_;
    SheetView* spList_;
    QPlainTextEdit* txtLog_;
    QProgressBar* progressBar1_;
    QPushButton* btnProdMatch_;
    QPushButton* btnUnmatched_;
    QPushButton* btnRuns_;
    QPushButton* btnTemplate_;
    QPushButton* btnImport_;
    QPushButton* btnStop_;
    QPushButton* btnClose_;
};
