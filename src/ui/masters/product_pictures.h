#pragma once
#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <array>

// The six pictures of a product, taken from six sides, each stretched to its
// frame, with the enlarged picture that a click on a frame shows centred on
// the panel it is drawn over. The paths are what the product keeps; the
// files stay where the clerk keeps them.
class ProductPictures : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlots = 6;
    static constexpr int kFrameHeight = 60;
    // `bigParent`: the panel the enlarged picture is centred on.
    ProductPictures(QWidget* bigParent, QWidget* parent = nullptr);

    // An empty path empties its slot; a file that exists is loaded; a path
    // whose file is gone empties the slot too, so a frame never goes on
    // showing the previous product's picture.
    void LoadProdImg(const QStringList& paths);
    void clear();
    QStringList paths() const { return paths_; }
    QLabel* frame(int slot) const { return frames_[size_t(slot)]; }
    QLabel* bigPicture() const { return big_; }
    // Shows the slot's picture enlarged and gives it the focus; a slot
    // without a picture tells the clerk so.
    void enlarge(int slot);
    void hideEnlarged();

    static const QStringList& Captions();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QLabel*, kSlots> frames_{};
    std::array<QPixmap, kSlots> images_;
    QStringList paths_;
    QLabel* big_;
};
