/*
 * Builds the main MDI window: a menu bar, toolbar and status bar around a MainBackground that
 * paints a stored colour and an optional logo behind the child windows. The three entries of
 * functions() become actions shared by the menu and the toolbar. Each is enabled only while a
 * window factory is registered for its name. Masters and the backup window open from their own
 * menus. Every child window passes through addChildWindow, and asking again for a form already
 * shown brings it forward instead. Background choices are saved through Settings and re-read each
 * time they are used. Closing asks first and stays open while any child window is still shown.
 */
#include "ui/app/frm_main.h"

#include "core/paths.h"
#include "core/prompter.h"
#include "core/settings.h"
#include "core/text.h"
#include "db/startup.h"
#include "rules/authority.h"
#include "rules/login.h"
#include "rules/login_user.h"
#include "ui/controls/choose_dialogs.h"
#include "ui/app/frm_backup.h"
#include "ui/controls/form_helpers.h"
#include "ui/grid/form_layout.h"
#include "ui/grid/sheet_view.h"
#include "ui/masters/master_menu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDate>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

// Shown by colourChanged after a colour change whenever the stored layout is tiled.
const QString kTiledColorNotice = QStringLiteral("로고가 타일형으로 배치되어 있으면 배경색이 적용되지 않습니다.\n\n"
                                                 "가운데 배치 또는 로고를 없앨 경우만 적용됩니다.");

namespace {
// Where the background is stored: an application, a section, then one key each for the colour, the
// logo path and the layout (0 tiled, 1 centred).
const QString kBgApp = QStringLiteral("Velora공통");
const QString kBgSection = QStringLiteral("메인배경");
const QString kBgColorKey = QStringLiteral("배경색상");
const QString kBgLogoKey = QStringLiteral("로고파일경로");
const QString kBgLayoutKey = QStringLiteral("로고배치형태");

// The maker's addresses. A site may point them elsewhere through the
// settings store without a new build.
// The maker's addresses are set per office in the settings; there is no
// built-in one to fall back on.
QString homePageUrl()
{
    // Read again on each call and trimmed, so a blank value counts as no address.
    return Settings::get(QStringLiteral("Config"), QStringLiteral("홈페이지주소")).trimmed();
}
QString remoteSupportUrl()
{
    return Settings::get(QStringLiteral("Config"), QStringLiteral("원격지원주소")).trimmed();
}

// Shared by openHomePage and openRemoteSupport when their address is empty.
const QString kNoAddressText = QStringLiteral("설정된 주소가 없습니다.\n환경설정(Config)의 「홈페이지주소」, 「원격지원주소」에 주소를 넣으세요.");

// name finds the window factory, is passed to PassAuthority and is matched, ignoring case, against
// open forms. toolKey becomes the action's object name, and toolText is its label under the
// toolbar icon.
struct Function {
    QString name;
    QString caption;     // the authority caption (message and user log)
    QString menuText;
    QString toolText;
    QString toolKey;
    QStyle::StandardPixmap icon;
};
const QList<Function>& functions()
{
    // Built once on the first call; this order is the order of both the menu entries and the
    // toolbar buttons.
    static const QList<Function> list = {
        {QStringLiteral("FrmTool_BatchSale2"), QStringLiteral("엑셀가져오기(Norvale전용)"),
         QStringLiteral("엑셀가져오기(Norvale 전용)"), QStringLiteral("엑셀입력"), QStringLiteral("excel"),
         QStyle::SP_FileDialogContentsView},
        {QStringLiteral("FrmRPT_nappum2"), QStringLiteral("납품서(Norvale전용)"), QStringLiteral("납품서(Norvale 전용)"),
         QStringLiteral("주문서"), QStringLiteral("order"), QStyle::SP_FileIcon},
        {QStringLiteral("FrmRPT_todaybuy"), QStringLiteral("구매할 상품 등록"), QStringLiteral("구매할 상품 목록"),
         QStringLiteral("구매목록"), QStringLiteral("buylist"), QStyle::SP_FileDialogDetailedView},
    };
    return list;
}

int twipsToPixels(const QWidget* w, int twips)
{
    // There are 1440 twips to an inch. At 96 dpi, 4000 twips gives 4000*96/1440 = 266 pixels after
    // integer division.
    return twips * w->logicalDpiX() / 1440;
}

QLabel* panel(QWidget* parent, const QString& name)
{
    // A sunken status-bar panel, at least 40 pixels wide.
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMargin(2);
    l->setMinimumWidth(40);
    return l;
}
} // namespace

// ------------------------------------------------------------ background

MainBgSettings MainBgSettings::read()
{
    MainBgSettings s;
    // Each value has a fallback. A colour that ColorFromStored rejects becomes the default. A
    // missing logo key gives defaultLogoFile(). The layout is 1 only when it reads as 1; anything
    // else, unreadable text included, gives 0.
    const QString color = Settings::getIn(kBgApp, kBgSection, kBgColorKey, QString::number(kDefaultMainBgColor));
    s.color = LenientInt(color);
    if (!ColorFromStored(s.color).isValid()) s.color = kDefaultMainBgColor;
    s.logoFile = Settings::getIn(kBgApp, kBgSection, kBgLogoKey, defaultLogoFile());
    s.layout = LenientInt(Settings::getIn(kBgApp, kBgSection, kBgLayoutKey, QStringLiteral("0"))) == 1 ? 1 : 0;
    return s;
}

QString MainBgSettings::defaultLogoFile()
{
    return ProgramFolder() + QStringLiteral("/Image/mainbg.jpg");
}

MainBackground::MainBackground(QWidget* parent) : QMdiArea(parent), color_(ColorFromStored(kDefaultMainBgColor))
{
    setObjectName(QStringLiteral("picBackground"));
}

void MainBackground::setBackgroundColor(const QColor& color)
{
    color_ = color;
    viewport()->update();
}

void MainBackground::setLogo(const QPixmap& logo, bool centred)
{
    logo_ = logo;
    centred_ = centred;
    viewport()->update();
}

// The painting goes to the viewport, where QMdiArea draws its background. The colour is filled
// first. A centred logo is drawn at its own size in the middle, so a 200x100 logo in a 1000x600
// area lands at 400,250. A tiled logo repeats over the whole area and hides the colour.
void MainBackground::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const QRect area = viewport()->rect();
    p.fillRect(area, color_);
    if (logo_.isNull()) return;
    if (centred_) {
        QRect r = logo_.rect();
        r.moveCenter(area.center());
        p.drawPixmap(r.topLeft(), logo_);
    } else {
        p.drawTiledPixmap(area, logo_);
    }
}

void MainBackground::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu event that came up from a subwindow under the point is ignored and passed further up.
    // Only clicks on the bare background raise menuRequested.
    if (viewport()->childAt(viewport()->mapFromGlobal(event->globalPos()))) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT menuRequested(event->globalPos());
}

// ------------------------------------------------------------ the window

void frmMain::windowFactoryChanged(const QString& menuName)
{
    // Keeps a function's action in step with whether a factory is now registered; a name with no
    // action changes nothing.
    if (QAction* a = functionAction(menuName)) a->setEnabled(bool(FindWindowFactory(menuName)));
}

QString frmMain::captionText()
{
    const QStringList v = QStringLiteral(TAMARACK_VERSION).split(QLatin1Char('.'));
    const QString version = QStringLiteral("%1.%2.%3").arg(v.value(0, QStringLiteral("0")), v.value(1, QStringLiteral("0")),
                                                            v.value(2, QStringLiteral("0")));
    const QString caption = QStringLiteral("Norvale(Tamarack연동) Ver.") + version;
    // The home-page address is appended only when one is set.
    return homePageUrl().isEmpty() ? caption : caption + QStringLiteral("           홈페이지 - ") + homePageUrl();
}

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(ProgramIcon());
    area_ = new MainBackground(this);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(area_);
    connect(area_, &MainBackground::menuRequested, this, [this](const QPoint& pos) {
        QMenu* menu = createBackgroundMenu(this);
        // A fresh menu is made for each request and deletes itself once closed, so its check marks
        // always follow the stored layout.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(pos);
    });

    // The bars must exist before panels_ and pnlUserName_ are used below; DispLUserInfo fills
    // panels 5 to 7 and the name label.
    buildMenus();
    buildToolBar();
    buildStatusBar();

    SetTitleLabelStyle(pnlUserName_);
    panels_.at(1)->setText(QLocale().toString(QDate::currentDate(), QStringLiteral("dddd")));
    DispLUserInfo();
    // Panel 4 is the only one that stretches and may be cut short, so the full location also goes
    // into its tooltip.
    panels_.at(4)->setText(StoredDbLocation().display());
    panels_.at(4)->setToolTip(panels_.at(4)->text());
    setWindowTitle(captionText());
    loadMainBG();
    // Fills the date and time at once instead of waiting a second for the first tick.
    updateClock();
}

frmMain::~frmMain() = default;

void frmMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* work = bar->addMenu(QStringLiteral("주문개발(&1)"));
    for (const Function& f : functions()) {
        auto* a = new QAction(style()->standardIcon(f.icon), f.menuText, this);
        a->setObjectName(f.toolKey);
        a->setIconText(f.toolText);
        a->setEnabled(bool(FindWindowFactory(f.name)));
        const QString name = f.name;
        connect(a, &QAction::triggered, this, [this, name] { openFunction(name); });
        // Keyed by the upper-cased name so lookups ignore case. buildToolBar reuses these same
        // objects, so enabling one action changes the menu and the toolbar together.
        functionActions_.insert(f.name.toUpper(), a);
        work->addAction(a);
    }
    work->addSeparator();
    work->addAction(QStringLiteral("종료(&X)"), this, &QWidget::close);

    mastersMenu_ = bar->addMenu(QStringLiteral("기초자료(&B)"));
    for (const MasterMenuEntry& entry : MasterMenuEntries()) {
        const QString text = entry.text;
        mastersMenu_->addAction(text, this, [this, text] { openMaster(text); });
    }

    QMenu* tools = bar->addMenu(QStringLiteral("보조관리(&T)"));
    tools->addAction(QStringLiteral("계산기"), this, &frmMain::startCalculator);
    QMenu* bg = tools->addMenu(QStringLiteral("바탕화면 설정"));
    // Rebuilt every time it opens so its checks follow the stored layout; the fill below gives it
    // content before its first showing.
    connect(bg, &QMenu::aboutToShow, this, [this, bg] {
        bg->clear();
        addBackgroundActions(bg);
    });
    addBackgroundActions(bg);
    tools->addAction(QStringLiteral("백업 및 복원"), this, &frmMain::openBackupWindow);

    bar->addAction(QStringLiteral(" 원격지원(&E) "), this, &frmMain::openRemoteSupport);
    windowMenu_ = bar->addMenu(QStringLiteral("창(&W)"));
    windowMenu_->setObjectName(QStringLiteral("mnuWindow"));
    // The window owns this action, so fillWindowMenu's clear() takes it off the menu without
    // deleting it, and it can be added back each time.
    closeAllAction_ = new QAction(QStringLiteral("모든 창 닫기(&C)"), this);
    connect(closeAllAction_, &QAction::triggered, this, [this] { CloseOtherForms(FormName(this)); });
    connect(windowMenu_, &QMenu::aboutToShow, this, &frmMain::fillWindowMenu);
    fillWindowMenu();
    bar->addAction(QStringLiteral("홈페이지(&H)"), this, &frmMain::openHomePage);
    bar->addAction(QStringLiteral("종료(&X)"), this, &QWidget::close);
}

void frmMain::fillWindowMenu()
{
    // Lists the visible subwindows in the area's order. The first nine get an access key ("&1
    // Title" to "&9 Title"), and later ones show their title only. The active one is checked.
    // Through the QPointer, an entry whose subwindow is already gone does nothing when chosen.
    windowMenu_->clear();
    QMdiSubWindow* active = area_->activeSubWindow();
    int n = 0;
    for (QMdiSubWindow* sub : area_->subWindowList()) {
        if (!sub->isVisible()) continue;
        ++n;
        // The inner form's title is preferred over the frame's.
        const QString title = sub->widget() ? sub->widget()->windowTitle() : sub->windowTitle();
        QAction* a = windowMenu_->addAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(title) : title);
        a->setCheckable(true);
        a->setChecked(sub == active);
        connect(a, &QAction::triggered, this, [sub = QPointer<QMdiSubWindow>(sub)] {
            if (sub) BringFormToFront(sub->widget() ? sub->widget() : sub.data());
        });
    }
    windowMenu_->addSeparator();
    windowMenu_->addAction(closeAllAction_);
}

void frmMain::addBackgroundActions(QMenu* menu)
{
    // The two layout items are checked from the layout stored at the moment the menu is built.
    const MainBgSettings s = MainBgSettings::read();
    QAction* tile = menu->addAction(QStringLiteral("Logo 타일형 배치"), this, &frmMain::bgTile);
    tile->setCheckable(true);
    tile->setChecked(s.layout == 0);
    QAction* centre = menu->addAction(QStringLiteral("Logo 가운데 배치"), this, &frmMain::bgCentre);
    centre->setCheckable(true);
    centre->setChecked(s.layout == 1);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Logo 이미지 변경"), this, &frmMain::bgChangePicture);
    menu->addAction(QStringLiteral("Logo 없애기"), this, &frmMain::bgNoLogo);
    menu->addAction(QStringLiteral("Logo 기본 이미지"), this, &frmMain::bgDefaultPicture);
    menu->addSeparator();
    menu->addAction(QStringLiteral("배경색 변경"), this, &frmMain::bgChangeColor);
    menu->addAction(QStringLiteral("기본 배경색"), this, &frmMain::bgDefaultColor);
}

QMenu* frmMain::createBackgroundMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("mnuBackground"));
    addBackgroundActions(menu);
    menu->addSeparator();
    // This last item has no handler; choosing it only closes the menu.
    menu->addAction(QStringLiteral("메    뉴      닫    기"));
    return menu;
}

void frmMain::buildToolBar()
{
    toolBar_ = addToolBar(QStringLiteral("도구"));
    toolBar_->setObjectName(QStringLiteral("Toolbar1"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar_->setIconSize(QSize(24, 24));
    // Reuses the actions made by buildMenus, which must run first for value() to find them.
    for (const Function& f : functions()) toolBar_->addAction(functionActions_.value(f.name.toUpper()));
    auto* exit = new QAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("종료"), this);
    exit->setObjectName(QStringLiteral("exit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    toolBar_->addAction(exit);

    // The expanding spacer pushes the name label to the right end of the toolbar; placeNamePanel
    // reads its x position.
    nameSpacer_ = new QWidget(toolBar_);
    nameSpacer_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar_->addWidget(nameSpacer_);
    pnlUserName_ = new QLabel(toolBar_);
    pnlUserName_->setObjectName(QStringLiteral("pnlUserName"));
    pnlUserName_->setAlignment(Qt::AlignCenter);
    pnlUserName_->setTextFormat(Qt::PlainText);
    pnlUserName_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    toolBar_->addWidget(pnlUserName_);
}

void frmMain::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    // Other code reaches these panels by index: 0 date, 1 weekday, 2 time, 3 empty, 4 database
    // location, 5 user code, 6 login id, 7 user name.
    const char* names[] = {"stbDate", "stbWeekday", "stbTime", "stbEmpty", "stbDbFolder", "stbUserCode", "stbLoginId",
                           "stbUserName"};
    for (const char* name : names) {
        QLabel* l = panel(bar, QLatin1String(name));
        panels_ << l;
        // Only the fifth panel (index 4, added when the list reaches size 5) gets stretch 1 and
        // takes the spare width.
        bar->addPermanentWidget(l, panels_.size() == 5 ? 1 : 0);
    }
    panels_.at(0)->setMinimumWidth(90);
    panels_.at(2)->setMinimumWidth(80);
    panels_.at(3)->setMinimumWidth(60);
    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, &frmMain::updateClock);
    clock_->start();
}

void frmMain::updateClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    panels_.at(0)->setText(now.date().toString(QStringLiteral("yyyy-MM-dd")));
    panels_.at(1)->setText(QLocale().toString(now.date(), QStringLiteral("dddd")));
    panels_.at(2)->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
}

void frmMain::DispLUserInfo()
{
    const LoginUserInfo& u = LoginUser();
    panels_.at(5)->setText(u.userCode);
    panels_.at(6)->setText(u.loginId);
    panels_.at(7)->setText(u.userName);
    // A plain-text label shows "&" as it is; there is no access key to
    // escape it from.
    pnlUserName_->setText(u.officeName);
    QFont f = pnlUserName_->font();
    // Office names longer than 17 bytes by ByteLen drop to 12 points, others use 16. The panel is
    // then re-fitted.
    f.setPointSize(ByteLen(u.officeName) > 17 ? 12 : 16);
    pnlUserName_->setFont(f);
    placeNamePanel();
}

void frmMain::placeNamePanel()
{
    // Skipped while minimized. Otherwise the label's minimum width is the room from the spacer to
    // the toolbar's right edge, less a 50-twip gap, clamped between 0 and 4000 twips. At 96 dpi,
    // with the spacer at x=300 and the right edge at 1200, the gap is 3 and the room 897, which is
    // clamped to 266.
    if (!pnlUserName_ || isMinimized()) return;
    const int widest = twipsToPixels(this, 4000);
    const int gap = twipsToPixels(this, 50);
    pnlUserName_->setMaximumWidth(widest);
    // The rest of the toolbar right of the buttons (and the gap), at most
    // 4000 twips; with more room the spacer before it pushes it right.
    const int buttonsEnd = nameSpacer_ ? nameSpacer_->x() : 0;
    const int rest = toolBar_ ? toolBar_->contentsRect().right() - buttonsEnd - gap : width() / 3;
    pnlUserName_->setMinimumWidth(qBound(0, rest, widest));
    if (nameSpacer_) nameSpacer_->setMinimumWidth(gap);
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    placeNamePanel();
    // The viewport is repainted because a centred logo's position depends on its size.
    area_->viewport()->update();
}

// ------------------------------------------------------------ functions

QWidget* frmMain::addChildWindow(QWidget* window)
{
    // Both the form and its frame delete themselves when closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The size the window gave itself, not only its layout's minimum.
    const QSize wanted = window->size().expandedTo(window->sizeHint());
    QMdiSubWindow* sub = area_->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A window's own close ("닫기", Esc, Alt+C) ends the window inside the
    // frame; the frame goes with it rather than staying behind empty. Queued,
    // so the window's close (and its layout save) is over first.
    const auto closeFrame = [sub = QPointer<QMdiSubWindow>(sub), inner = QPointer<QWidget>(window)] {
        if (sub && sub->isVisible() && (!inner || inner->isHidden())) sub->close();
    };
    connect(window, &QObject::destroyed, sub, closeFrame, Qt::QueuedConnection);
    // A dialog can finish by hiding without being destroyed, so finished is watched as well.
    if (auto* dialog = qobject_cast<QDialog*>(window)) connect(dialog, &QDialog::finished, sub, closeFrame, Qt::QueuedConnection);
    DecorateForm(window, true);
    window->show();
    // After showing, the frame grows by the difference between the shown form and its wanted size:
    // a 500x300 form in a 510x330 frame that wanted 600x400 leaves a 610x430 frame.
    sub->resize(sub->size() - window->size() + wanted);
    KeepFrameInRoom(window);
    BringFormToFront(window);
    return window;
}

QWidget* frmMain::openFunction(const QString& menuName)
{
    // Returns null when the name matches no function, no factory is registered or PassAuthority
    // refuses. A visible form with the same name, ignoring case, is brought forward instead of
    // opening a second one.
    const Function* function = nullptr;
    for (const Function& f : functions())
        if (f.name.compare(menuName, Qt::CaseInsensitive) == 0) function = &f;
    if (!function) return nullptr;
    const WindowFactory factory = FindWindowFactory(function->name);
    if (!factory) return nullptr;
    if (!PassAuthority(function->name, function->caption, true)) return nullptr;
    for (QMdiSubWindow* sub : area_->subWindowList()) {
        QWidget* w = sub->widget();
        if (w && sub->isVisible() && FormName(w).compare(function->name, Qt::CaseInsensitive) == 0) {
            BringFormToFront(w);
            return w;
        }
    }
    QWidget* window = factory();
    if (!window) return nullptr;
    // A new window without an object name takes the function's name.
    if (window->objectName().isEmpty()) window->setObjectName(function->name);
    return addChildWindow(window);
}

QWidget* frmMain::openMaster(const QString& menuText)
{
    for (const MasterMenuEntry& entry : MasterMenuEntries()) {
        if (entry.text != menuText) continue;
        // The permission is checked before looking for an open copy, so a refused clerk is not
        // shown one already open.
        if (!entry.allowed()) return nullptr;
        for (QMdiSubWindow* sub : area_->subWindowList()) {
            QWidget* w = sub->widget();
            if (w && sub->isVisible() && FormName(w) == entry.formName) {
                BringFormToFront(w);
                return w;
            }
        }
        QWidget* window = entry.open(this);
        // The office's name may have changed under the name panel.
        DispLUserInfo();
        return window ? addChildWindow(window) : nullptr;
    }
    return nullptr;
}

QWidget* frmMain::openBackupWindow()
{
    // Opens one backup window at most; a visible one named FrmBackup is brought forward.
    if (!BackupWindowAllowed()) return nullptr;
    for (QMdiSubWindow* sub : area_->subWindowList()) {
        QWidget* w = sub->widget();
        if (w && sub->isVisible() && FormName(w) == QLatin1String("FrmBackup")) {
            BringFormToFront(w);
            return w;
        }
    }
    return addChildWindow(new FrmBackup);
}

void frmMain::startCalculator()
{
    // Tries each calculator in turn, starting the first one found on PATH as a detached process.
    // The warning appears only when none is found or none starts.
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString exe = QStandardPaths::findExecutable(QLatin1String(name));
        if (!exe.isEmpty() && QProcess::startDetached(exe, {})) return;
    }
    WarnMsg(QStringLiteral("계산기 파일을 찾을 수 없습니다."));
}

void frmMain::openHomePage()
{
    // The address is read afresh, so a settings change applies without a restart. With no address
    // only the notice is shown; otherwise the clerk is asked first.
    if (homePageUrl().isEmpty()) {
        InfoMsg(kNoAddressText);
        return;
    }
    if (!AskYesNo(QStringLiteral("고객지원센터 홈페이지로 이동하시겠습니까?"), {}, true)) return;
    if (!QDesktopServices::openUrl(QUrl(homePageUrl())))
        WarnMsg(QStringLiteral("웹 브라우저를 열 수 없습니다.\n") + homePageUrl());
}

void frmMain::openRemoteSupport()
{
    if (remoteSupportUrl().isEmpty()) {
        InfoMsg(kNoAddressText);
        return;
    }
    if (!AskYesNo(QStringLiteral("원격지원서비스를 실행하시겠습니까?"), {}, true)) return;
    if (!QDesktopServices::openUrl(QUrl(remoteSupportUrl())))
        WarnMsg(QStringLiteral("웹 브라우저를 열 수 없습니다.\n") + remoteSupportUrl());
}

// ------------------------------------------------------------ background

void frmMain::loadMainBG()
{
    const MainBgSettings s = MainBgSettings::read();
    area_->setBackgroundColor(ColorFromStored(s.color));
    QPixmap logo;
    // A missing path, or one that is not a file, leaves no logo without a message. Only an
    // existing file that fails to load shows the error, and the logo is then null.
    if (!s.logoFile.isEmpty() && QFileInfo(s.logoFile).isFile() && !logo.load(s.logoFile)) {
        ShowErrorBox(481, QStringLiteral("그림 파일을 읽을 수 없습니다: ") + s.logoFile, QStringLiteral("LoadMainBG"),
                     QStringLiteral("modCompileEnv"));
        logo = QPixmap();
    }
    area_->setLogo(logo, s.layout == 1);
}

void frmMain::bgTile()
{
    // Saves only when the stored layout differs, then redraws the current logo tiled without
    // loading it again.
    if (MainBgSettings::read().layout != 0) Settings::saveIn(kBgApp, kBgSection, kBgLayoutKey, QStringLiteral("0"));
    area_->setLogo(area_->logo(), false);
}

void frmMain::bgCentre()
{
    if (MainBgSettings::read().layout != 1) Settings::saveIn(kBgApp, kBgSection, kBgLayoutKey, QStringLiteral("1"));
    area_->setLogo(area_->logo(), true);
}

void frmMain::bgChangePicture()
{
    const QString chosen = ChoosePictureFile(QStringLiteral("메인 Logo이미지 선택"), MainBgSettings::read().logoFile);
    // An empty choice means cancel and changes nothing.
    if (chosen.isEmpty()) return;
    Settings::saveIn(kBgApp, kBgSection, kBgLogoKey, chosen);
    loadMainBG();
}

void frmMain::bgNoLogo()
{
    if (MainBgSettings::read().logoFile.isEmpty()) return;
    // An empty stored path stands for no logo; loadMainBG then sets a null pixmap.
    Settings::saveIn(kBgApp, kBgSection, kBgLogoKey, QString());
    loadMainBG();
}

void frmMain::bgDefaultPicture()
{
    const QString def = MainBgSettings::defaultLogoFile();
    if (MainBgSettings::read().logoFile != def) Settings::saveIn(kBgApp, kBgSection, kBgLogoKey, def);
    loadMainBG();
}

void frmMain::bgChangeColor()
{
    const MainBgSettings s = MainBgSettings::read();
    const QColor chosen = ChooseColor(QStringLiteral("배경색상 선택"), ColorFromStored(s.color));
    // An invalid colour means the dialog was cancelled.
    if (!chosen.isValid()) return;
    Settings::saveIn(kBgApp, kBgSection, kBgColorKey, QString::number(ColorToStored(chosen)));
    colourChanged();
}

void frmMain::bgDefaultColor()
{
    if (MainBgSettings::read().color != kDefaultMainBgColor)
        Settings::saveIn(kBgApp, kBgSection, kBgColorKey, QString::number(kDefaultMainBgColor));
    colourChanged();
}

void frmMain::colourChanged()
{
    const MainBgSettings s = MainBgSettings::read();
    // The notice follows the layout setting alone, logo or not.
    if (s.layout == 0) InfoMsg(kTiledColorNotice);
    // The colour is read back from the settings, so what is shown is what was saved.
    area_->setBackgroundColor(ColorFromStored(s.color));
}

// ------------------------------------------------------------ closing

void frmMain::closeEvent(QCloseEvent* event)
{
    // Steps in order: ask, try to close every other form, then look for any still shown, first
    // among visible subwindows and then among other visible top-level windows or dialogs. The last
    // one found is brought forward and the close is cancelled.
    if (!AskYesNo(kQuitQuestionText, QStringLiteral("프로그램 종료"), true)) {
        event->ignore();
        return;
    }
    CloseOtherForms(FormName(this));
    // A child window that refused to close (it holds unsaved changes the
    // clerk chose to keep) keeps the program open, with that window in
    // front; closing anyway would throw the changes away.
    QWidget* refused = nullptr;
    for (QMdiSubWindow* sub : area_->subWindowList())
        if (sub->isVisible()) refused = sub->widget() ? sub->widget() : sub;
    if (!refused) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top == this || !top->isVisible()) continue;
            const Qt::WindowType type = top->windowType();
            if (type == Qt::Window || type == Qt::Dialog) refused = top;
        }
    }
    if (refused) {
        event->ignore();
        BringFormToFront(refused);
        return;
    }
    // Only on a real close: the logo is dropped and the clock stopped before the event is
    // accepted.
    area_->setLogo(QPixmap(), area_->logoCentred());
    clock_->stop();
    event->accept();
}
