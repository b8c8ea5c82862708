#pragma once
#include <QColor>
#include <QWidget>

class QLabel;
class QLineEdit;

// The field that names one customer, product or user by part of its name:
// the code panel at the left shows the code once it is known, the name box
// at the right holds the name. Enter in a box without a code hands the
// typed text to the find-or-register prompt of its kind; any typing clears
// the code again. The window hears of both through AfterFind.
class ucFindBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString code READ code WRITE setCode)
    Q_PROPERTY(QString FilterVal READ FilterVal WRITE setFilterVal)
    Q_PROPERTY(int FindType READ FindType WRITE setFindType)
    Q_PROPERTY(bool bAddNew READ bAddNew WRITE setAddNew)
    Q_PROPERTY(bool AutoTab READ AutoTab WRITE setAutoTab)
    Q_PROPERTY(bool CodeShow READ CodeShow WRITE setCodeShow)
public:
    enum Kind { Customer = 0, Product = 1, User = 2 };
    explicit ucFindBox(QWidget* parent = nullptr);

    QString Text() const;
    // Counts as typing: the code empties and AfterFind(false) is raised.
    void setText(const QString& text);
    QString code() const { return code_; }
    void setCode(const QString& code);
    QString FilterVal() const { return filter_; }
    void setFilterVal(const QString& filter) { filter_ = filter; }
    int FindType() const { return kind_; }
    void setFindType(int kind) { kind_ = kind; }
    bool bAddNew() const { return addNew_; }
    void setAddNew(bool on) { addNew_ = on; }
    bool AutoTab() const { return autoTab_; }
    void setAutoTab(bool on) { autoTab_ = on; }
    bool CodeShow() const { return codeShow_; }
    void setCodeShow(bool on);
    void setIMEMode(int mode);
    void setBackColor(const QColor& color);

    // Shows the entity of the code: its name (empty for an empty code), then the code.
    void FindName(const QString& code);
    // The Enter action: find (or register) when the code is not known yet.
    void ProcFind();

    QLineEdit* nameBox() const { return name_; }
    QLabel* codePanel() const { return codePanel_; }

    // The widget under which the pickers and editors of every box appear
    // (the main window's toolbar).
    static void setFindAnchor(QWidget* anchor);
    // Where the pickers of every find appear, the lookup boxes' and the
    // grids' alike (the main window's toolbar), or null.
    static QWidget* findAnchorWidget();

Q_SIGNALS:
    void AfterFind(bool found);
    void KeyPress(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void typed();
    void layOut();

    QLabel* codePanel_;
    QLineEdit* name_;
    QString code_;
    QString filter_ = QStringLiteral("0");
    int kind_ = Customer;
    bool addNew_ = false;
    bool autoTab_ = true;
    bool codeShow_ = true;
    bool settingName_ = false;
};
