#pragma once
#include "ui/grid/kept_table_dialog.h"

// "휴일 관리": the holidays as a small code table. A date and a name typed
// into the empty last row add a holiday, overtyping renames it or moves it
// to another date; the weekday beside them is shown, not typed. The "잠금"
// box makes every change of a holiday ask first. Every change is written
// at once.
class FrmHoliday : public KeptTableDialog {
    Q_OBJECT
public:
    explicit FrmHoliday(QWidget* parent = nullptr);

    void reload() override;
    void deleteActive() override;

private:
    void edited(int col, int row, const QString& previous);
    bool saveDate(int row);
    bool saveName(int row);
    void addEntryRow();
    void showWeekday(int row);
};
