#pragma once

#include <QObject>
#include <string>

namespace zelvaro {

// The popover's mirror of the chosen layout's name.
class ActualSelectedLayout : public QObject {
    Q_OBJECT
  public:
    explicit ActualSelectedLayout(std::string selectedLayout, QObject* parent = nullptr);
    const std::string& selectedLayout() const;
    void setSelectedLayout(const std::string& name);

  signals:
    void selectedLayoutChanged();

  private:
    std::string selectedLayout_;
};

}  // namespace zelvaro
