#include "app/UserTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zelvaro {

namespace {

// QTranslator::load tries the locale's languages in the user's order (LANGUAGE, then LANG),
// so "de_AT" finds "zelvaro_de". A translator uninstalls itself when it is destroyed.
std::unique_ptr<QTranslator> installed(const QLocale& locale, const QString& name,
                                       const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, name, QStringLiteral("_"), folder)) return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

}  // namespace

UserTranslations::UserTranslations(const QLocale& locale)
    : qt_(installed(locale, QStringLiteral("qtbase"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))),
      own_(installed(locale, QStringLiteral("zelvaro"), QString::fromLatin1(folder))) {}

UserTranslations::~UserTranslations() = default;

}  // namespace zelvaro
