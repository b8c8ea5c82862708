#include "ui/app/korean_translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
// The program's questions tell the clerk which button to press ("[예]",
// "[아니오]", "[취소]"); Qt's Korean spells the No button 아니요. Installed
// after Qt's translation, so it is asked first; every other text falls
// through to Qt's.
class ButtonWording : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (qstrcmp(context, "QPlatformTheme") == 0 && qstrcmp(sourceText, "&No") == 0)
            return QStringLiteral("아니오(&N)");
        return {};
    }
    bool isEmpty() const override { return false; }
};
} // namespace

bool InstallKoreanTranslations(QApplication& app)
{
    // Owned by the application: a translator must outlive every text it gives.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QApplication::installTranslator(translator);
    QApplication::installTranslator(new ButtonWording(&app));
    return true;
}
