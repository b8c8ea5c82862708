#include "ui/app/korean_translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
// Installed after Qt's translation, so it is asked first; every other text
// falls through to Qt's.
// - The program's questions tell the clerk which button to press ("[예]",
//   "[아니오]", "[취소]"); Qt's Korean spells the No button 아니요.
// - The file dialog names the kinds of entries under a context that Qt's
//   Korean file does not carry (the words moved there in Qt 6), so a
//   folder would read "Folder".
class KoreanWording : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (qstrcmp(context, "QPlatformTheme") == 0 && qstrcmp(sourceText, "&No") == 0)
            return QStringLiteral("아니오(&N)");
        if (qstrcmp(context, "QAbstractFileIconProvider") == 0 || qstrcmp(context, "QFileDialog") == 0) {
            static const struct {
                const char* source;
                const char* korean;
            } kinds[] = {{"Folder", "폴더"},   {"File Folder", "파일 폴더"}, {"Drive", "드라이브"},
                         {"File", "파일"},     {"Shortcut", "바로 가기"},    {"Unknown", "알 수 없음"}};
            for (const auto& k : kinds)
                if (qstrcmp(sourceText, k.source) == 0) return QString::fromUtf8(k.korean);
        }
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
    QApplication::installTranslator(new KoreanWording(&app));
    return true;
}
