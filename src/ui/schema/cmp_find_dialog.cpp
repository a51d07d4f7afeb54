/*
 * Builds the find window: a text field, an up or down choice that starts on down, and a Find Next
 * button that emits OnFind without closing the dialog. On OnFind the caller reads FindText and
 * Down; Cancel rejects the dialog.
 */
#include "ui/schema/cmp_find_dialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TCmpFindDialog::TCmpFindDialog(QWidget* Parent)
    : QDialog(Parent)
    , FEdit(new QLineEdit(this))
    , FDown(new QRadioButton(tr("&Down"), this))
{
    setWindowTitle(tr("Find"));
    auto* label = new QLabel(tr("Fi&nd what:"), this);
    label->setBuddy(FEdit);
    // Both radio buttons end up in the group box, which makes them exclusive, so Down() alone
    // gives the direction.
    auto* up = new QRadioButton(tr("&Up"), this);
    FDown->setChecked(true);
    auto* direction = new QGroupBox(tr("Direction"), this);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(up);
    directionLayout->addWidget(FDown);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    QPushButton* findNext = buttons->addButton(tr("&Find Next"), QDialogButtonBox::ActionRole);
    // As the default button, it is triggered by Enter.
    findNext->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(findNext, &QPushButton::clicked, this, &TCmpFindDialog::OnFind);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Find Next is enabled only while the text is non-empty. It starts disabled because the field
    // starts empty; SetFindText also goes through this signal.
    connect(FEdit, &QLineEdit::textChanged, this,
            [findNext](const QString& Text) { findNext->setEnabled(!Text.isEmpty()); });
    findNext->setEnabled(false);

    auto* findRow = new QHBoxLayout;
    findRow->addWidget(label);
    findRow->addWidget(FEdit, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(findRow);
    left->addWidget(direction);
    left->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(buttons);
}

QString TCmpFindDialog::FindText() const
{
    return FEdit->text();
}

void TCmpFindDialog::SetFindText(const QString& Value)
{
    FEdit->setText(Value);
}

bool TCmpFindDialog::Down() const
{
    return FDown->isChecked();
}
