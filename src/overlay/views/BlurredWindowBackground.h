#pragma once

#include <QWidget>

namespace zelvaro {

// A dark translucent background behind the editor's controls. X11 has no standard blur, so
// it is a tinted, rounded panel; with a compositor what lies behind shows through it.
class BlurredWindowBackground : public QWidget {
    Q_OBJECT
  public:
    // The values that a desktop with a blurred visual-effect view would take.
    enum class Material { hudWindow = 13 };
    enum class BlendingMode { behindWindow = 0 };

    BlurredWindowBackground(Material material, BlendingMode blendingMode,
                            QWidget* parent = nullptr);

    Material material() const { return material_; }
    BlendingMode blendingMode() const { return blendingMode_; }
    void setMaterial(Material material);
    void setBlendingMode(BlendingMode blendingMode);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Material material_;
    BlendingMode blendingMode_;
};

}  // namespace zelvaro
