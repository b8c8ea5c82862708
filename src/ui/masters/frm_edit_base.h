#pragma once
#include "rules/find_register.h"
#include "ui/controls/hc_text.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The editor half of the master window pattern, beside FrmListBase: the
// add and edit modes with their captions, the save key F2, and what follows
// every successful save (the new record for the register prompt, the
// calling list's row, the floating notice, then clear for the next record
// or close). An editor adds its fields, loading, clearing and the save
// itself, whose rules and SQL live in its record store. An editor of a
// record that is never added (the office) runs in the edit-only mode.
class FrmEditBase : public QDialog, public RecordEditor {
    Q_OBJECT
public:
    // `captionWord` heads the mode captions: "거래처" gives "거래처 - 『신규입력』".
    FrmEditBase(const QString& formName, const QString& caption, const QString& captionWord,
                QWidget* parent = nullptr);
    ~FrmEditBase() override;

    // RecordEditor
    void setCaller(RecordSync* caller) override { caller_ = caller; }
    void showContinueAdd(bool show) override;
    void SetFormMode(int mode, const QString& filter, const QString& codeOrWord) override;
    void edit(const FindPlace& place) override;
    QString AddedRec() const override { return addedRec_; }

    // 0 until SetFormMode, then RecordEditor::Add or Edit.
    int mode() const { return mode_; }
    // The save button and F2; true when the record was saved.
    bool save();

    QCheckBox* continueAddBox() const { return chkContinueAdd_; }
    QPushButton* saveButton() const { return btnSave_; }

protected:
    // Called once by the subclass's constructor, after its fields were added
    // to fieldsLayout(): styling, tab order end, first clearing.
    void setUp();
    // Called by the constructor of an editor that only changes a record: the
    // window keeps its caption, every SetFormMode edits, and the
    // "계속 등록하기" box never shows.
    void setEditOnly();
    // A text field of the editor as the editors make them: a free text
    // field takes Hangul (input mode 10), any other kind Latin (8).
    HCText* textField(const QString& name, int maxBytes, int accept = HCText::AcceptAnyText);
    QVBoxLayout* fieldsLayout() const { return fieldsLayout_; }
    QHBoxLayout* buttonBar() const { return buttonBar_; }

    // Prepares an empty record: `word` (possibly empty) pre-fills the name.
    // An edit-only editor has none.
    virtual void enterAddMode(const QString& filter, const QString& word);
    // Loads the record; its code field is locked by the subclass.
    virtual void enterEditMode(const QString& filter, const QString& code) = 0;
    // Checks and writes the record; false (after telling the clerk) when
    // nothing was saved, the fields kept for another try. On success the
    // saved record's code and name.
    virtual bool saveRecord(QString* code, QString* name) = 0;
    // Empties the fields for the next record ("계속 등록하기").
    virtual void clearFields() = 0;
    // The menu authority asked at the first activation; an empty name asks
    // nothing. A refusal closes the window.
    virtual QString authorityName() const { return {}; }
    virtual QString authorityCaption() const { return {}; }

    void keyPressEvent(QKeyEvent* event) override;

private:
    QString captionWord_;
    int mode_ = 0;
    bool editOnly_ = false;
    RecordSync* caller_ = nullptr;
    QString addedRec_;
    bool authorityAsked_ = false;
    QVBoxLayout* fieldsLayout_ = nullptr;
    QHBoxLayout* buttonBar_ = nullptr;
    QCheckBox* chkContinueAdd_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    QPushButton* btnClose_ = nullptr;
};
