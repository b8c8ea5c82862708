#pragma once
#include <QWidget>

class QCheckBox;
class QSpinBox;

// The row cap at the left of a list window's top bar: a tick box, a number
// (50 at start, steps of 50) and the clause the window puts into its query.
// Whether the box is ticked is remembered per window in LimitRec.INI.
class HCLimit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int CheckLimit READ CheckLimit WRITE setCheckLimit)
public:
    explicit HCLimit(QWidget* parent = nullptr);

    // 1 ticked, 0 not.
    int CheckLimit() const;
    void setCheckLimit(int value);
    // "TOP n " when ticked and the number is above 0, otherwise "".
    QString GetSQLTop() const;
    // Always "": the cap is written at the head of the statement only.
    QString GetSQL() const { return {}; }

    // The window the tick is remembered for: the form holding the control
    // (the nearest ancestor that is a window of its own or a child window
    // of the main frame), or the name given. A form hosted in the main
    // frame keeps its own tick, never the main window's.
    QString windowName() const;
    // Names the window and reads its remembered tick at once, so that a
    // search run before the window shows already uses it.
    void setWindowName(const QString& name);
    QCheckBox* checkBox() const { return check_; }
    QSpinBox* numberBox() const { return number_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadRemembered();
    void remember();

    QCheckBox* check_;
    QSpinBox* number_;
    QString windowName_;
    bool loaded_ = false;
};
