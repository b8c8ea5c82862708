/*
 * Shows a product's six pictures read-only, for a list window. The constructor builds a caption
 * over a frame for each slot, plus one hidden enlarged label that is a child of bigParent.
 * LoadProdImg replaces all six slots at once, keeping each path even when the picture is not
 * loaded. A click on a frame reaches eventFilter, which enlarges it; the enlarged label hides
 * again on a click or when it loses the focus. There is no way to choose or remove a picture here,
 * so a click on an empty frame only tells the clerk.
 */
#include "ui/masters/product_pictures.h"

#include "core/prompter.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QMouseEvent>

const QStringList& ProductPictures::Captions()
{
    // The order fixes what each slot index means; the picture editor uses this same list for its
    // buttons.
    static const QStringList captions = {QStringLiteral("(전)"), QStringLiteral("(후)"), QStringLiteral("(좌)"),
                                         QStringLiteral("(우)"), QStringLiteral("(상)"), QStringLiteral("(하)")};
    return captions;
}

ProductPictures::ProductPictures(QWidget* bigParent, QWidget* parent) : QWidget(parent), big_(new QLabel(bigParent))
{
    setObjectName(QStringLiteral("pnlPicture"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    for (int i = 0; i < kSlots; ++i) {
        auto* caption = new QLabel(Captions()[i], this);
        caption->setAlignment(Qt::AlignCenter);
        auto* frame = new QLabel(this);
        frame->setObjectName(QStringLiteral("imgPic%1").arg(i));
        frame->setFrameShape(QFrame::Box);
        frame->setScaledContents(true);
        // The slot's share of the panel's width and a fixed height: a large
        // photograph is shrunk into it, never given room taken from the grid.
        frame->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        frame->setMinimumWidth(72);
        frame->setFixedHeight(kFrameHeight);
        frame->setToolTip(QStringLiteral("확대: 클릭"));
        frame->installEventFilter(this);
        frames_[size_t(i)] = frame;
        layout->addWidget(caption, 0, i);
        layout->addWidget(frame, 1, i);
    }
    // Filled to kSlots entries so LoadProdImg can assign by index.
    paths_ = QStringList(kSlots, QString());
    big_->setObjectName(QStringLiteral("picBig"));
    big_->setStyleSheet(QStringLiteral("background: white; border: 1px solid gray;"));
    // Always scaled, which is safe for the picture's proportions because enlarge computes a size
    // that keeps them.
    big_->setScaledContents(true);
    big_->setFocusPolicy(Qt::StrongFocus);
    big_->hide();
    big_->installEventFilter(this);
}

void ProductPictures::LoadProdImg(const QStringList& paths)
{
    hideEnlarged();
    for (int i = 0; i < kSlots; ++i) {
        // value(i) is empty past the end of the list, so a short or empty list empties the
        // remaining slots.
        const QString path = paths.value(i);
        paths_[i] = path;
        QPixmap image;
        if (!path.isEmpty() && QFileInfo::exists(path)) image.load(path);
        images_[size_t(i)] = image;
        frames_[size_t(i)]->setPixmap(image);
    }
}

void ProductPictures::clear()
{
    LoadProdImg({});
}

void ProductPictures::enlarge(int slot)
{
    const QPixmap& image = images_[size_t(slot)];
    if (image.isNull()) {
        InfoMsg(QStringLiteral("확대할 등록된 이미지가 없습니다.\n먼저 이미지를 등록하세요."));
        return;
    }
    // Its natural size, or shrunk to the panel keeping its proportions.
    const QSize area = big_->parentWidget()->size();
    QSize size = image.size();
    // Only a picture larger than the panel is shrunk, keeping its ratio: 1600x900 in an 800x600
    // panel becomes 800x450, while a 400x300 one keeps its size.
    if (size.width() > area.width() || size.height() > area.height()) size.scale(area, Qt::KeepAspectRatio);
    big_->setPixmap(image);
    big_->resize(size);
    big_->move((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    big_->raise();
    big_->show();
    // The focus matters because losing it is what hides the enlarged picture again.
    big_->setFocus(Qt::MouseFocusReason);
}

void ProductPictures::hideEnlarged()
{
    big_->hide();
}

bool ProductPictures::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == big_) {
        if (event->type() == QEvent::MouseButtonRelease) {
            hideEnlarged();
            return true;
        }
        // Hidden on focus loss, but the event still goes on to the default handling.
        if (event->type() == QEvent::FocusOut) hideEnlarged();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonRelease)
        for (int i = 0; i < kSlots; ++i)
            if (watched == frames_[size_t(i)]) {
                enlarge(i);
                return true;
            }
    return QWidget::eventFilter(watched, event);
}
