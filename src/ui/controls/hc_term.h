#pragma once
#include <QColor>
#include <QWidget>

class HCDateAdv;
class QPushButton;

// A period: "from" and "to" date fields with a narrow "▼" button between
// them that opens the quick-period dialog (also F4 or Alt+Down in either
// field).
class HCTerm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Text1 READ Text1 WRITE setText1)
    Q_PROPERTY(QString Text2 READ Text2 WRITE setText2)
public:
    enum ShowPos { ShowLeftAligned = 0, ShowRightAligned = 1, ShowCentred = 2 };

    explicit HCTerm(QWidget* parent = nullptr);

    QString Text1() const;
    void setText1(const QString& text);
    QString Text2() const;
    void setText2(const QString& text);
    // From the first of this month to today.
    void ThisMonth();
    // From today to today.
    void ToDay();
    // From the first of January to today.
    void ThisYear();

    int EasyDateShowPos() const { return showPos_; }
    void setEasyDateShowPos(int pos) { showPos_ = pos; }
    bool FocusEffect() const;
    void setFocusEffect(bool on);
    QColor FocusEffectParam() const;
    void setFocusEffectParam(const QColor& c);
    HCDateAdv* fromField() const { return from_; }
    HCDateAdv* toField() const { return to_; }
    QWidget* hWnd() { return this; }

    // Opens the quick-period dialog beside the control; a chosen period
    // fills both fields.
    void ShowEasyDate();

Q_SIGNALS:
    void KeyDown(int* keyCode, Qt::KeyboardModifiers shift);
    void KeyPress(int* keyAscii);
    void KeyUp(int keyCode, Qt::KeyboardModifiers shift);

private:
    HCDateAdv* from_;
    QPushButton* button_;
    HCDateAdv* to_;
    int showPos_ = ShowLeftAligned;
};
