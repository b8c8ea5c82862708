#pragma once
#include <QStringList>
#include <QWidget>
#include <array>

class QLabel;
class QPushButton;

// The product editor's six picture slots: a button with the slot's caption
// over a frame. The button, or a click on an empty frame, chooses a
// picture; a click on a frame with a picture shows it enlarged over the
// window, where Delete removes it from the product (the file stays).
//
// A slot keeps the path the clerk chose even when its file cannot be read
// here (another computer may reach the folder that this one does not):
// the path is the product's data, the image only its view.
class ProductPictureEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlots = 6;
    static constexpr int kMaxPathBytes = 100;
    // `window`: the editor window the enlarged picture is centred on.
    ProductPictureEditor(QWidget* window, QWidget* parent = nullptr);

    void setPaths(const QStringList& paths);
    QStringList paths() const { return paths_; }
    void clear();
    // The choice of a picture for the slot (the button's action).
    void choose(int slot);
    // Shows the slot's picture enlarged; nothing for a slot without one.
    void enlarge(int slot);
    void hideEnlarged();
    // Asks, and removes the enlarged slot's picture on Yes.
    void removeEnlarged();

    QPushButton* button(int slot) const { return buttons_[size_t(slot)]; }
    QLabel* frame(int slot) const { return frames_[size_t(slot)]; }
    QLabel* bigPicture() const { return big_; }
    int enlargedSlot() const { return bigSlot_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setSlot(int slot, const QString& path);
    QWidget* window_;
    std::array<QPushButton*, kSlots> buttons_{};
    std::array<QLabel*, kSlots> frames_{};
    std::array<QPixmap, kSlots> images_;
    QStringList paths_;
    QLabel* big_;
    int bigSlot_ = -1;
};
