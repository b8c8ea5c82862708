#include "ui/masters/product_pictures.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QMouseEvent>

const QStringList& ProductPictures::Captions()
{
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
        frame->setMinimumSize(72, 60);
        frame->setToolTip(QStringLiteral("확대: 클릭"));
        frame->installEventFilter(this);
        frames_[size_t(i)] = frame;
        layout->addWidget(caption, 0, i);
        layout->addWidget(frame, 1, i);
    }
    paths_ = QStringList(kSlots, QString());
    big_->setObjectName(QStringLiteral("picBig"));
    big_->setStyleSheet(QStringLiteral("background: white; border: 1px solid gray;"));
    big_->hide();
    big_->installEventFilter(this);
}

void ProductPictures::LoadProdImg(const QStringList& paths)
{
    for (int i = 0; i < kSlots; ++i) {
        const QString path = paths.value(i);
        paths_[i] = path;
        QPixmap image;
        if (!path.isEmpty() && QFileInfo::exists(path)) image.load(path);
        images_[size_t(i)] = image;
        frames_[size_t(i)]->setPixmap(image);
    }
    if (bigSlot_ >= 0) enlarge(bigSlot_);
}

void ProductPictures::clear()
{
    LoadProdImg({});
    big_->hide();
    bigSlot_ = -1;
}

void ProductPictures::enlarge(int slot)
{
    const QPixmap& image = images_[size_t(slot)];
    if (image.isNull()) {
        big_->hide();
        bigSlot_ = -1;
        return;
    }
    bigSlot_ = slot;
    big_->setPixmap(image);
    big_->resize(image.size().boundedTo(big_->parentWidget()->size()));
    big_->setScaledContents(true);
    const QPoint at = frames_[size_t(slot)]->mapTo(big_->parentWidget(), QPoint(0, 0));
    big_->move(std::max(0, std::min(at.x(), big_->parentWidget()->width() - big_->width())),
               std::max(0, at.y() - big_->height()));
    big_->raise();
    big_->show();
}

bool ProductPictures::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == big_) {
            big_->hide();
            bigSlot_ = -1;
            return true;
        }
        for (int i = 0; i < kSlots; ++i)
            if (watched == frames_[size_t(i)]) {
                enlarge(i);
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}
