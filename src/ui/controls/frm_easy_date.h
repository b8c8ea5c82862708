#pragma once
#include <QDate>
#include <QDialog>
#include <functional>

class HCDateAdv;
class QPushButton;

// "기간 간편설정": 27 period buttons that fill both dates and close at once,
// and 12 arrow buttons that shift the shown period and leave the dialog
// open. The caller writes Text1 and Text2, places and runs it, and reads
// them back when OK is true.
class FrmEasyDate : public QDialog {
    Q_OBJECT
public:
    explicit FrmEasyDate(QWidget* parent = nullptr);

    QString Text1() const;
    QString Text2() const;
    // A text that is not a date is ignored; the field keeps its date.
    void setText1(const QString& text);
    void setText2(const QString& text);
    bool OK() const { return ok_; }
    // The day the period buttons count from, fixed when the dialog opens.
    QDate today() const { return today_; }

    QPushButton* periodButton(int index) const;
    QPushButton* arrowButton(int index) const;

    // Runs the dialog modally through RunModal.
    int Exec();

    static QString periodCaption(int index);

private:
    void choosePeriod(int index);
    void shiftPeriod(int arrow);
    void confirm();

    HCDateAdv* from_;
    HCDateAdv* to_;
    QList<QPushButton*> periodButtons_;
    QList<QPushButton*> arrowButtons_;
    QDate today_;
    bool ok_ = false;
};
