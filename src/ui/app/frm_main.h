#pragma once
#include "ui/controls/form_style.h"
#include "ui/controls/window_registry.h"

#include <QColor>
#include <QHash>
#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;

// The empty area of the main window: its colour and the logo, tiled from
// the top left corner or drawn once in the centre.
class MainBackground : public QMdiArea {
    Q_OBJECT
public:
    explicit MainBackground(QWidget* parent = nullptr);
    void setBackgroundColor(const QColor& color);
    void setLogo(const QPixmap& logo, bool centred);
    const QColor& backgroundColor() const { return color_; }
    const QPixmap& logo() const { return logo_; }
    bool logoCentred() const { return centred_; }
Q_SIGNALS:
    // A right click on the area itself, not on a child window.
    void menuRequested(const QPoint& globalPos);
protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
private:
    QColor color_;
    QPixmap logo_;
    bool centred_ = false;
};

// The background settings under "Velora공통"/"메인배경".
struct MainBgSettings {
    qint64 color = 15856113;   // RGB(241, 241, 241) in the stored form
    QString logoFile;          // "" for no logo
    int layout = 0;            // 0 tile, 1 centre
    static MainBgSettings read();
    static QString defaultLogoFile();
};
inline constexpr qint64 kDefaultMainBgColor = 15856113;
extern const QString kTiledColorNotice;

// The main window: the frame of every child window, the menu and toolbar of
// the three working functions, the status bar and the background.
class frmMain : public QMainWindow, public ChildWindowHost {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    static QString captionText();
    MainBackground* mdiArea() const { return area_; }
    QLabel* nameLabel() const { return pnlUserName_; }
    // The status panels in their order: date, weekday, time, empty,
    // database folder, user code, login id, user name.
    const QList<QLabel*>& statusPanels() const { return panels_; }
    QAction* functionAction(const QString& menuName) const { return functionActions_.value(menuName.toUpper()); }
    QAction* windowsAllCloseAction() const { return closeAllAction_; }
    QMenu* windowMenu() const { return windowMenu_; }
    QToolBar* toolBar() const { return toolBar_; }

    // Adds a child window to the frame (deleted when closed) and shows it.
    QWidget* addChildWindow(QWidget* window) override;
    void windowFactoryChanged(const QString& menuName) override;
    // The authority check of a function, then its window: a new one, or the
    // open one brought to the front. Null when refused or not available.
    QWidget* openFunction(const QString& menuName);
    // An entry of "기초자료(&B)" by its menu text: its authority, then its
    // window (an open one brought to the front). Null when refused, unknown
    // or when the entry's window was modal.
    QWidget* openMaster(const QString& menuText);
    QMenu* mastersMenu() const { return mastersMenu_; }
    // "백업 및 복원" of "보조관리(&T)": its authority, then its window.
    QWidget* openBackupWindow();

    void DispLUserInfo();
    void loadMainBG();
    // The background actions of the menu and the popup, in their order.
    void bgTile();
    void bgCentre();
    void bgChangePicture();
    void bgNoLogo();
    void bgDefaultPicture();
    void bgChangeColor();
    void bgDefaultColor();
    // The popup of the empty area, built afresh so that its ticks are current.
    QMenu* createBackgroundMenu(QWidget* parent);

    void startCalculator();
    void openHomePage();
    void openRemoteSupport();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void updateClock();
    void fillWindowMenu();
    void placeNamePanel();
    void addBackgroundActions(QMenu* menu);
    void colourChanged();

    MainBackground* area_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* pnlUserName_ = nullptr;
    QWidget* nameSpacer_ = nullptr;
    QList<QLabel*> panels_;
    QTimer* clock_ = nullptr;
    QMenu* mastersMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QAction* closeAllAction_ = nullptr;
    QHash<QString, QAction*> functionActions_;
};
