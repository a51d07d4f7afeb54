/*
 * Tests TfGeneral, the feedback panel. Loading a picture prepares the current feedback entry and
 * keeps the picture as a low-quality JPEG. The send button fills the entry, posts it through
 * PostSend and resets the panel. The fixture stores a contact choice and an address in the
 * settings, collects notes through ShowNoteSink, counts posts and makes one load before each test.
 * Other tests check that later loads reuse the unsent entry and that the contact choice and
 * address reach the settings when the panel closes.
 */
#include "app/feedback_form.h"

#include "project/system_settings.h"
#include "ui/controls/drop_down_panel.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace feedback_form_test {

// A main window's picture with some detail, so that its JPEG is not trivial.
QImage FeedbackPicture()
{
    // Each pixel's colour comes from its position: red is x % 256, green y % 256, blue x*y % 256.
    // At (300, 10) that gives (44, 10, 184), enough detail for the JPEG size to depend on quality.
    QImage picture(320, 200, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
        }
    }
    return picture;
}

class FeedbackFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before SetSettings and the first load, which takes the contact choice and the
        // address from them.
        Settings.FBContactAllowed = true;
        Settings.FBEmail = QStringLiteral("ann@example.com");
        Form.SetSettings(&Settings);
        // Each note's text is collected; its number argument is ignored.
        Form.ShowNoteSink = [this](const QString& Text, int) { Notes << Text; };
        Form.PostSend = [this] { ++Posts; };
        Form.LoadFeedback(FeedbackPicture());
    }

    TSystemSettings Settings;
    TfGeneral Form;
    QStringList Notes;
    int Posts = 0;
};

TEST_F(FeedbackFormTest, OnlyBlanksShowTheNoteAndPostNothing)
{
    Form.eComment->setPlainText(QStringLiteral("  \n\t "));
    Form.bSendClick();
    EXPECT_EQ(Notes, QStringList{QStringLiteral("Please enter some feedback")});
    EXPECT_EQ(Posts, 0);
    ASSERT_NE(Form.Feedback(), nullptr);
    EXPECT_TRUE(Form.Feedback()->Comment.isEmpty());
    // Blank input leaves the entry's Comment empty.
    EXPECT_EQ(Form.eComment->toPlainText(), QStringLiteral("  \n\t ")) << "the typed text is kept";
}

TEST_F(FeedbackFormTest, ScreenCaptureLeavesOnlyWhenTicked)
{
    // Both rounds edit the same entry, because a send leaves it unsent and each load reuses it.
    for (const bool ticked : {true, false}) {
        Form.LoadFeedback(FeedbackPicture());
        Form.eComment->setPlainText(QStringLiteral("nice"));
        Form.cbScreenCap->setChecked(ticked);
        Form.bSendClick();
        const TFeedbackData& entry = *Form.Feedback();
        EXPECT_EQ(entry.SendImage, ticked);
        if (ticked) {
            ASSERT_FALSE(Form.OriginalJpeg().isEmpty());
            // The entry holds the form's JPEG as hex; "ffd8" is the JPEG start-of-image marker.
            EXPECT_EQ(entry.ScreenCap, Form.OriginalJpeg().toHex());
            EXPECT_TRUE(entry.ScreenCap.startsWith("ffd8")) << "lower-case hex of a JPEG";
            EXPECT_EQ(entry.ScreenCap, entry.ScreenCap.toLower());
        } else {
            EXPECT_TRUE(entry.ScreenCap.isEmpty());
        }
    }
    EXPECT_EQ(Posts, 2);
}

TEST_F(FeedbackFormTest, PictureIsKeptAtLowQuality)
{
    QImage decoded;
    // The kept JPEG must decode at the picture's own size.
    ASSERT_TRUE(decoded.loadFromData(Form.OriginalJpeg(), "JPG"));
    EXPECT_EQ(decoded.size(), QSize(320, 200));
    QByteArray better;
    QBuffer buffer(&better);
    buffer.open(QIODevice::WriteOnly);
    // The same picture at quality 90; the kept JPEG must be under half that size.
    FeedbackPicture().save(&buffer, "JPG", 90);
    EXPECT_LT(Form.OriginalJpeg().size(), better.size() / 2);
}

TEST_F(FeedbackFormTest, SendFillsTheEntryAndResetsThePanel)
{
    const struct {
        QRadioButton* Kind;
        int Type;
    } kinds[] = {{Form.rbThought, 1}, {Form.rbImprove, 2}, {Form.rbBug, 3}, {Form.rbWasFeature, 4}};
    for (const auto& kind : kinds) {
        Form.LoadFeedback(FeedbackPicture());
        Form.eComment->setPlainText(QStringLiteral(" keep my spaces "));
        Form.eEmail->setText(QStringLiteral("bob@example.com"));
        Form.cbContact->setChecked(true);
        kind.Kind->setChecked(true);
        Form.bSendClick();
        const TFeedbackData& entry = *Form.Feedback();
        EXPECT_EQ(entry.FeedBackType, kind.Type);
        // Leading and trailing spaces stay; only a comment made entirely of blanks counts as
        // empty.
        EXPECT_EQ(entry.Comment, QStringLiteral(" keep my spaces "));
        EXPECT_EQ(entry.Email, QStringLiteral("bob@example.com"));
        EXPECT_TRUE(entry.AllowContact);
        // Send fills and posts the entry but does not mark it as sent.
        EXPECT_FALSE(entry.Sent);
        // After a send the panel is back at its defaults: an empty comment, the first kind
        // selected and both boxes unticked.
        EXPECT_TRUE(Form.eComment->toPlainText().isEmpty());
        EXPECT_TRUE(Form.rbThought->isChecked());
        EXPECT_FALSE(Form.cbContact->isChecked());
        EXPECT_FALSE(Form.cbScreenCap->isChecked());
    }
    EXPECT_EQ(Posts, 4);
}

// One list, made on the first load; later loads edit the first entry not
// yet sent, or the current one when all are sent.
TEST_F(FeedbackFormTest, LoadsReuseTheUnsentEntry)
{
    ASSERT_EQ(Form.FeedbackList().size(), 1);
    TFeedbackData* first = Form.Feedback();
    EXPECT_TRUE(first->AllowContact);
    EXPECT_EQ(first->Email, QStringLiteral("ann@example.com"));
    Form.LoadFeedback(FeedbackPicture());
    EXPECT_EQ(Form.Feedback(), first);
    // Once the only entry is sent, it stays the current one and the list does not grow.
    first->Sent = true;
    Form.LoadFeedback(FeedbackPicture());
    EXPECT_EQ(Form.Feedback(), first);
    EXPECT_EQ(Form.FeedbackList().size(), 1);
}

TEST_F(FeedbackFormTest, ContactChoiceAndAddressAreRememberedWhenThePanelCloses)
{
    EXPECT_TRUE(Form.cbContact->isChecked()) << "the first load shows the remembered choice";
    EXPECT_EQ(Form.eEmail->text(), QStringLiteral("ann@example.com"));
    QWidget host;
    auto* opener = new QToolButton(&host);
    host.show();
    // Opens the drop-down panel from a button in a shown host, because the panel must be visible
    // before it can close.
    Form.DropDown(opener);
    ASSERT_TRUE(Form.FBDropDown()->isVisible());
    Form.eEmail->setText(QStringLiteral("cat@example.com"));
    // Closing the panel stores the tick and the edited address in the settings.
    Form.FBDropDown()->ClosePop(false, false);
    EXPECT_TRUE(Settings.FBContactAllowed);
    EXPECT_EQ(Settings.FBEmail, QStringLiteral("cat@example.com"));

    // A send clears the contact box; the address stays for the next time.
    Form.LoadFeedback(FeedbackPicture());
    Form.DropDown(opener);
    Form.eComment->setPlainText(QStringLiteral("thanks"));
    Form.bSendClick();
    // The send closes the panel, which stores the now-unticked box.
    EXPECT_FALSE(Form.FBDropDown()->isVisible());
    EXPECT_FALSE(Settings.FBContactAllowed);
    EXPECT_EQ(Settings.FBEmail, QStringLiteral("cat@example.com"));
    // Marked as sent so that the next load shows what the settings now hold.
    Form.Feedback()->Sent = true;
    Form.LoadFeedback(FeedbackPicture());
    EXPECT_EQ(Form.eEmail->text(), QStringLiteral("cat@example.com"));
    EXPECT_FALSE(Form.cbContact->isChecked());
}

} // namespace feedback_form_test
