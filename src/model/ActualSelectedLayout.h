#pragma once

#include <QObject>
#include <string>

namespace zelvaro {

// The popover's mirror of the chosen layout's name.
class ActualSelectedLayout : public QObject {
    Q_OBJECT
  public:
    explicit ActualSelectedLayout(std::string selectedLayout, QObject* parent = nullptr);
    // Made on first use from the per-desktop choice for the current screen and space, else
    // the store's current name (see ProcessWideObjects.cpp).
    static ActualSelectedLayout& shared();

    const std::string& selectedLayout() const;
    void setSelectedLayout(const std::string& name);

  signals:
    void willChange();
    void selectedLayoutChanged();

  private:
    std::string selectedLayout_;
};

}  // namespace zelvaro
