/*
 * Lets address fields open the zip code window. RunZipSearch returns true only when a zip code was
 * found or picked, and fills the optional outputs. SearchZipInto writes the result into the fields
 * and moves the focus to whichever field is next. SearchZipOnEnter searches only when a zip code
 * is typed and the first address line is still empty.
 */
#include "ui/masters/zip_search.h"

#include "core/prompter.h"
#include "ui/controls/hc_text.h"
#include "ui/controls/modal.h"
#include "ui/masters/frm_zipcode.h"

#include <QApplication>
#include <QLineEdit>

bool RunZipSearch(const QString& word, QString* zipCode, QString* address, QWidget* parent)
{
    // With no parent given, the active window is used as the parent.
    frmZipcode window(parent ? parent : QApplication::activeWindow());
    if (!window.isReady()) return false;
    switch (window.InitForm(word)) {
    case 0:
        InfoMsg(QStringLiteral("해당 주소를 찾을 수 없습니다."));
        return false;
    case 1:
        break;
    default:
        RunModal(window);
        // An empty Post() means the window was closed without a pick.
        if (window.Post().isEmpty()) return false;
        break;
    }
    // Either output may be null when the caller needs only the other value.
    if (zipCode) *zipCode = window.Post();
    if (address) *address = window.Addr();
    return true;
}

void SearchZipInto(const ZipAddressFields& fields, QWidget* parent)
{
    QString zip;
    QString address;
    if (RunZipSearch(fields.zipCode->Text().trimmed(), &zip, &address, parent)) {
        fields.zipCode->setText(zip);
        fields.address1->setText(address);
        fields.address2->hWnd()->setFocus(Qt::TabFocusReason);
    } else {
        fields.zipCode->hWnd()->setFocus(Qt::TabFocusReason);
    }
}

bool SearchZipOnEnter(const ZipAddressFields& fields, QWidget* parent)
{
    // Returns false without searching, so the caller can handle Enter itself.
    if (fields.zipCode->Text().trimmed().isEmpty() || !fields.address1->Text().isEmpty()) return false;
    SearchZipInto(fields, parent);
    return true;
}
