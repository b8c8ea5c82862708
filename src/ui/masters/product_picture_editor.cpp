/*
 * Edits a product's six picture slots. The constructor builds a button over a frame for each slot,
 * plus one hidden enlarged label that is a child of window_ so it can cover the whole window.
 * Every slot change goes through setSlot, which stores the path before trying to load it, so
 * paths_ keeps a path whose file is unreadable here. Frame clicks reach eventFilter, which either
 * chooses a picture or enlarges one. bigSlot_ tracks the enlarged slot: a click or loss of focus
 * hides it, and Delete clears that slot through removeEnlarged.
 */
#include "ui/masters/product_picture_editor.h"

#include "core/paths.h"
#include "core/prompter.h"
#include "core/text.h"
#include "ui/controls/choose_dialogs.h"
#include "ui/masters/product_pictures.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

ProductPictureEditor::ProductPictureEditor(QWidget* window, QWidget* parent)
    : QWidget(parent), window_(window), paths_(kSlots, QString()), big_(new QLabel(window))
{
    setObjectName(QStringLiteral("pnlPicture"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (int i = 0; i < kSlots; ++i) {
        auto* button = new QPushButton(ProductPictures::Captions()[i], this);
        button->setObjectName(QStringLiteral("btnPic%1").arg(i));
        button->setAutoDefault(false);
        // Click focus only, so Tab never stops on the slot buttons.
        button->setFocusPolicy(Qt::ClickFocus);
        auto* frame = new QLabel(this);
        frame->setObjectName(QStringLiteral("imgPic%1").arg(i));
        frame->setFrameShape(QFrame::Box);
        frame->setScaledContents(true);
        frame->setFixedSize(84, 70);
        frame->setToolTip(QStringLiteral("확대: 클릭"));
        frame->installEventFilter(this);
        buttons_[size_t(i)] = button;
        frames_[size_t(i)] = frame;
        layout->addWidget(button, 0, i);
        layout->addWidget(frame, 1, i);
        // The slot index is captured by value, so each button chooses for its own slot.
        connect(button, &QPushButton::clicked, this, [this, i] { choose(i); });
    }
    big_->setObjectName(QStringLiteral("picBig"));
    big_->setStyleSheet(QStringLiteral("background: white; border: 1px solid gray;"));
    big_->setToolTip(QStringLiteral("삭제: DEL키"));
    big_->setFocusPolicy(Qt::StrongFocus);
    big_->hide();
    big_->installEventFilter(this);
}

void ProductPictureEditor::setSlot(int slot, const QString& path)
{
    paths_[slot] = path;
    QPixmap image;
    // A missing or empty path leaves a null pixmap, which also clears the frame.
    if (!path.isEmpty() && QFileInfo::exists(path)) image.load(path);
    images_[size_t(slot)] = image;
    frames_[size_t(slot)]->setPixmap(image);
}

void ProductPictureEditor::setPaths(const QStringList& paths)
{
    hideEnlarged();
    // value(i) gives an empty string past the end of the list, so a short list empties the
    // remaining slots and clear()'s empty list empties all six.
    for (int i = 0; i < kSlots; ++i) setSlot(i, paths.value(i));
}

void ProductPictureEditor::clear()
{
    setPaths({});
}

void ProductPictureEditor::choose(int slot)
{
    const QString path = ChoosePictureFile(QStringLiteral("상품 이미지(그림) 선택"), paths_[slot]);
    // An empty result from the chooser leaves the slot unchanged.
    if (path.isEmpty()) return;
    // The kMaxPathBytes limit is checked against ByteLen of the path, not its character count, and
    // a longer path is refused with its length shown.
    const int bytes = ByteLen(path);
    if (bytes > kMaxPathBytes) {
        InfoMsg(QStringLiteral("이미지 경로가 너무 깁니다. 최대 100자까지 허용됩니다. 현재길이:") + QString::number(bytes)
                + QStringLiteral("\n\n") + path);
        return;
    }
    const QString folder = ProgramFolder();
    // A warning only: a path inside the program folder is still accepted. The prefix comparison is
    // case-sensitive.
    if (!folder.isEmpty() && path.startsWith(folder, Qt::CaseSensitive))
        InfoMsg(QStringLiteral("프로그램 설치 폴더(") + folder + QStringLiteral(")\n\n")
                + QStringLiteral("내에 상품이미지 보관시 재설치(업그레이드) 도중 삭제됩니다.\n\n")
                + QStringLiteral("다른 경로에 저장하길 권장합니다."));
    setSlot(slot, path);
}

void ProductPictureEditor::enlarge(int slot)
{
    const QPixmap& image = images_[size_t(slot)];
    if (image.isNull()) return;
    bigSlot_ = slot;
    big_->setPixmap(image);
    const QSize area = window_->size();
    // Each side is capped separately, without keeping the ratio: a 1200x500 picture in an 800x600
    // window becomes 800x500. Scaling is switched on only when the size changed.
    const QSize size = image.size().boundedTo(area);
    big_->setScaledContents(size != image.size());
    big_->resize(size);
    // Centred on the window; the offsets never go negative because size is at most the window's
    // size.
    big_->move((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    big_->raise();
    big_->show();
    big_->setFocus();
}

void ProductPictureEditor::hideEnlarged()
{
    big_->hide();
    // -1 marks that no slot is enlarged, which removeEnlarged checks.
    bigSlot_ = -1;
}

void ProductPictureEditor::removeEnlarged()
{
    if (bigSlot_ < 0) return;
    const bool yes = AskYesNo(QStringLiteral("상품 이미지를 삭제하시겠습니까?\n\n")
                                  + QStringLiteral("※이미지파일이 삭제되지는 않습니다. 언제든지 재지정 가능합니다."),
                              QStringLiteral("상품이미지 삭제"), false);
    if (!yes) return;
    // Copied first because hideEnlarged resets bigSlot_ to -1.
    const int slot = bigSlot_;
    hideEnlarged();
    setSlot(slot, QString());
}

bool ProductPictureEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == big_) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            hideEnlarged();
            return true;
        case QEvent::FocusOut:
            // The question box of Delete takes the focus for a moment.
            if (big_->property("asking").toBool()) break;
            hideEnlarged();
            break;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
                // The flag stays set while the question is open, so the FocusOut it causes neither
                // hides the picture nor resets bigSlot_ before removeEnlarged reads it.
                big_->setProperty("asking", true);
                removeEnlarged();
                big_->setProperty("asking", false);
                return true;
            }
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonRelease)
        for (int i = 0; i < kSlots; ++i)
            if (watched == frames_[size_t(i)]) {
                // A click on an empty frame opens the chooser, and a click on a filled one
                // enlarges it; either way the click is consumed.
                if (images_[size_t(i)].isNull()) choose(i);
                else enlarge(i);
                return true;
            }
    return QWidget::eventFilter(watched, event);
}
