#pragma once

class QApplication;

// Qt's own Korean texts (qtbase_ko.qm from Qt's translations folder, Debian's
// qt6-translations-l10n), so standard buttons and Qt's dialogs speak Korean
// like the rest of the program. False when the file is not there; the
// program then runs with Qt's English texts.
bool InstallKoreanTranslations(QApplication& app);
