#pragma once

#include <QPainterPath>
#include <QWidget>

namespace zelvaro {

// The rounded panel behind the editor's controls. With a compositor it is dark and
// translucent, and the compositor is asked to blur what lies behind it; without one nothing
// can show through, so it is a plain opaque panel of the same shape.
class BlurredWindowBackground : public QWidget {
    Q_OBJECT
  public:
    explicit BlurredWindowBackground(QWidget* parent = nullptr);

    static constexpr double cornerRadius = 10;

    void setTranslucent(bool translucent);
    bool isTranslucent() const { return translucent_; }
    QColor fillColour() const;
    // The panel's outline in this widget's coordinates.
    QPainterPath outline() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool translucent_ = true;
};

}  // namespace zelvaro
