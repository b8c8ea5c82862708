#pragma once
#include <QString>

class HCText;
class QWidget;

// The zip search of the editors' zip buttons: a word that finds one row fills
// the zip code and address at once; an empty word or several rows show the
// window; nothing found tells "해당 주소를 찾을 수 없습니다.". True when a
// zip code was chosen; the out texts are untouched otherwise.
bool RunZipSearch(const QString& word, QString* zipCode, QString* address, QWidget* parent = nullptr);

// The zip code field of an editor with the two address lines it fills.
struct ZipAddressFields {
    HCText* zipCode = nullptr;
    HCText* address1 = nullptr;
    HCText* address2 = nullptr;
};

// The zip button: searches the typed zip code; a choice fills the zip code
// and the first address line and moves on to the second, anything else
// gives the zip code field the focus back.
void SearchZipInto(const ZipAddressFields& fields, QWidget* parent);

// Enter in the zip code field: a typed zip code with no address yet is
// searched (true); otherwise false, and the editor moves on as it does.
bool SearchZipOnEnter(const ZipAddressFields& fields, QWidget* parent);
