/*
 * Edits the document's project information: three single-line fields and a multi-line comment
 * whose length is counted with each line break as two characters. Load converts stored CR LF
 * breaks to the editor's LF and Values converts them back, and the count matches that CR LF form.
 * Memo1Change enforces the limit as the text changes, and EditProjectInfo ties Load, the modal run
 * and Values together so that only OK writes ProjectInfo.
 */
#include "dialogs/project_info_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogs/dialog_captions.h"
#include "model/common.h"

namespace {

constexpr int kProjectInfoHelpTopic = 56;

constexpr TDialogCaption kCaptions[] = {
    {"Label2", "Title:", "Titre:"},
    {"Label1", "Author:", "Auteur:"},
    {"Label3", "Company:", "Société:"},
    {"Label4", "Comment:", "Commentaires:"},
    {"Button1", "&OK", "&OK"},
    {"Button2", "&Cancel", "&Annuler"},
    {"HelpBtn", "&Help", "&Aide"},
};

}  // namespace

int ProjectCommentChars(const QString& text)
{
    // Example: "ab\ncd" has 5 characters and one line break, so it counts 6, its length once
    // Values writes the break as CR LF.
    return static_cast<int>(text.size() + text.count(QLatin1Char('\n')));
}

QString LimitProjectComment(const QString& text)
{
    QString out;
    int chars = 0;
    for (QChar ch : text) {
        // The running count includes the character about to be added, so the loop keeps the
        // longest prefix that fits; a line break that would cross the limit by one is dropped
        // whole.
        chars += ch == QLatin1Char('\n') ? 2 : 1;
        if (chars > ProjectCommentMaxChars)
            break;
        out += ch;
    }
    return out;
}

TProjektInfoDlg::TProjektInfoDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ProjektInfoDlg"));
    auto* top = new QVBoxLayout(this);
    auto* box = NamedControl(new QGroupBox(this), "GroupBox1");
    auto* grid = new QGridLayout(box);
    const struct {
        const char* label;
        const char* edit;
        QLineEdit** target;
    } rows[] = {{"Label2", "E_Titel", &E_Titel}, {"Label1", "E_Autor", &E_Autor}, {"Label3", "E_Firma", &E_Firma}};
    int r = 0;
    for (const auto& row : rows) {
        auto* edit = NamedControl(new QLineEdit(box), row.edit);
        // Each field's maximum length comes from ProjectTextLength, so longer typed or loaded text
        // is cut by the line edit.
        edit->setMaxLength(static_cast<int>(ProjectTextLength));
        grid->addWidget(NamedControl(new QLabel(box), row.label), r, 0);
        grid->addWidget(edit, r++, 1);
        *row.target = edit;
    }
    top->addWidget(box);
    top->addWidget(NamedControl(new QLabel(this), "Label4"));
    Memo1 = NamedControl(new QPlainTextEdit(this), "Memo1");
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TProjektInfoDlg::Memo1Change);
    top->addWidget(Memo1);
    const TDialogButtons buttons =
        AddDialogButtons(this, top, "HelpBtn", "Button1", "Button2", kProjectInfoHelpTopic);
    Button1 = buttons.Ok;
    Button2 = buttons.Cancel;
    SetLanguageCaptions();
    resize(420, 360);
}

void TProjektInfoDlg::SetLanguageCaptions()
{
    setWindowTitle(LanguageState == 2 ? QStringLiteral("Infos Projet") : QStringLiteral("Project info"));
    ApplyDialogCaptions(this, kCaptions);
}

void TProjektInfoDlg::Memo1Change()
{
    const QString text = Memo1->toPlainText();
    // Text within the limit becomes the last accepted state that the next over-long change falls
    // back to.
    if (ProjectCommentChars(text) <= ProjectCommentMaxChars) {
        lastComment_ = text;
        return;
    }
    // A typed character is refused; a longer insertion is cut.
    const bool typed = text.size() == lastComment_.size() + 1;
    const QString limited = typed && ProjectCommentChars(lastComment_) <= ProjectCommentMaxChars
                                ? lastComment_
                                : LimitProjectComment(text);
    // The cursor moves back by the number of removed characters and stays inside the kept text;
    // e.g. a paste that left it at 1950 with 60 characters cut lands at 1890.
    const int position = std::min<int>(Memo1->textCursor().position() - static_cast<int>(text.size() - limited.size()),
                                       static_cast<int>(limited.size()));
    // Signals are blocked so setPlainText does not re-enter Memo1Change.
    const QSignalBlocker block(Memo1);
    Memo1->setPlainText(limited);
    QTextCursor cursor = Memo1->textCursor();
    cursor.setPosition(std::max(0, position));
    Memo1->setTextCursor(cursor);
    lastComment_ = limited;
}

void TProjektInfoDlg::Load(const TProjectInfo& info)
{
    E_Titel->setText(QString::fromStdString(info.Title));
    E_Autor->setText(QString::fromStdString(info.Author));
    E_Firma->setText(QString::fromStdString(info.Company));
    QString comment = QString::fromStdString(info.Comment);
    comment.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Memo1->setPlainText(comment);
}

TProjectInfo TProjektInfoDlg::Values() const
{
    TProjectInfo info;
    info.Title = E_Titel->text().toStdString();
    info.Author = E_Autor->text().toStdString();
    info.Company = E_Firma->text().toStdString();
    QString comment = Memo1->toPlainText();
    comment.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    info.Comment = comment.toStdString();
    return info;
}

bool EditProjectInfo(TProjektInfoDlg& dialog)
{
    dialog.Load(ProjectInfo);
    // Cancel or closing the window leaves ProjectInfo untouched; Load only filled the controls.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ProjectInfo = dialog.Values();
    return true;
}
