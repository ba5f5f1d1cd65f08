// Dialogs shown over a dimmed owner: placement, the shade, the result and the
// owner afterwards.
#include "controls/modaldimmed.h"

#include <QApplication>
#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

// Worked case: owner (100,50,800,600) with dialog 200x100 gives x = 100 + (800-200)/2 = 400 and y
// = 50 + (600-100)/2 = 300; for dialog 101x103 in a 100x100 owner, -1/2 is 0 and -3/2 is -1 under
// integer division.
TEST(DimmedDialogPosition, CentresOnOwnerWithHalvesTowardsZeroAndNoClamping)
{
    struct Case {
        QRect owner;
        QSize dialog;
        QPoint expected;
    } cases[] = {
        {{100, 50, 800, 600}, {200, 100}, {400, 300}},
        // Odd differences: halves dropped towards zero on both signs.
        {{0, 0, 101, 101}, {100, 100}, {0, 0}},
        {{0, 0, 100, 100}, {101, 103}, {0, -1}},
        // A dialog taller than its owner starts above the owner's top.
        {{10, 200, 400, 300}, {300, 500}, {60, 100}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DimmedDialogPosition(c.owner, c.dialog), c.expected) << c.owner.x() << "," << c.owner.y();
}

namespace {

// The window is shown and exposed before any dialog, so the shade gets a visible parent with real
// geometry.
struct Owner {
    QWidget window;
    QPushButton *button;
    Owner()
    {
        auto *l = new QVBoxLayout(&window);
        button = new QPushButton(QStringLiteral("Press"), &window);
        l->addWidget(button);
        window.resize(500, 400);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

}  // namespace

TEST(ShowModalDimmed, ShadeIsAChildOfTheOwnerAndTheResultComesBack)
{
    struct Case {
        const char *name;
        std::function<void(QDialog *)> close;
        int expected;
    } cases[] = {
        {"accept", [](QDialog *d) { d->accept(); }, QDialog::Accepted},
        {"reject", [](QDialog *d) { d->reject(); }, QDialog::Rejected},
        {"done(5)", [](QDialog *d) { d->done(5); }, QDialog::Rejected},
        {"escape", [](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }, QDialog::Rejected},
    };
    for (const Case &c : cases) {
        Owner owner;
        QDialog dlg(&owner.window);
        dlg.resize(200, 120);
        QWidget *shadeSeen = nullptr;
        QRect shadeRect;
        bool ownerBlocked = false;
        QPoint placed;
        // The timer fires inside the modal loop that ShowModalDimmed runs. It records the shade
        // and the placement while the dialog is up, then closes the dialog so that the call
        // returns. Using `dlg` as the context drops the timer along with the dialog.
        QTimer::singleShot(50, &dlg, [&] {
            shadeSeen = owner.window.findChild<QWidget *>(QLatin1String(kDimOverlayName));
            if (shadeSeen) {
                shadeRect = shadeSeen->geometry();
                ownerBlocked = QApplication::activeModalWidget() == &dlg;
            }
            placed = dlg.frameGeometry().topLeft();
            c.close(&dlg);
        });
        const int result = ShowModalDimmed(&dlg, &owner.window);
        EXPECT_EQ(result, c.expected) << c.name;
        ASSERT_NE(shadeSeen, nullptr) << c.name;
        EXPECT_EQ(shadeRect, owner.window.rect()) << c.name;
        EXPECT_TRUE(ownerBlocked) << c.name;
        // The placement is checked against the pure helper, fed with the owner's frame and the
        // dialog's frame size.
        EXPECT_EQ(placed, DimmedDialogPosition(owner.window.frameGeometry(), dlg.frameGeometry().size()))
            << c.name;
        // After return the shade is gone from the owner.
        EXPECT_EQ(owner.window.findChild<QWidget *>(QLatin1String(kDimOverlayName)), nullptr) << c.name;
        EXPECT_FALSE(dlg.isVisible()) << c.name;
        // Closed or confirmed, never minimised or maximised.
        EXPECT_FALSE(dlg.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
            << c.name;
        EXPECT_TRUE(dlg.windowFlags() & Qt::WindowCloseButtonHint) << c.name;

        // The owner takes input again.
        QSignalSpy clicked(owner.button, &QPushButton::clicked);
        // A click that reaches the owner's button shows that no modal block is left behind.
        QTest::mouseClick(owner.button, Qt::LeftButton);
        EXPECT_EQ(clicked.count(), 1) << c.name;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.name;
    }
}

TEST(ShowModalDimmed, ShadeFadesInToItsFinalOpacity)
{
    Owner owner;
    QDialog dlg(&owner.window);
    double opacity = -1;
    // The wait runs 150 ms past the fade, so the effect should already hold its final opacity.
    QTimer::singleShot(kDimFadeMs + 150, &dlg, [&] {
        if (auto *shade = owner.window.findChild<QWidget *>(QLatin1String(kDimOverlayName))) {
            if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(shade->graphicsEffect()))
                opacity = effect->opacity();
        }
        dlg.accept();
    });
    ShowModalDimmed(&dlg, &owner.window);
    EXPECT_NEAR(opacity, kDimOpacity, 1e-6);
}

TEST(ShowModalDimmed, DialogDeletedWhileRunningEndsAsRejected)
{
    Owner owner;
    QPointer<QDialog> dlg = new QDialog(&owner.window);
    // There is no context object here, since the dialog itself is deleted; the call must then
    // report Rejected and leave no shade on the owner.
    QTimer::singleShot(20, [&] { delete dlg.data(); });
    EXPECT_EQ(ShowModalDimmed(dlg, &owner.window), QDialog::Rejected);
    EXPECT_TRUE(dlg.isNull());
    EXPECT_EQ(owner.window.findChild<QWidget *>(QLatin1String(kDimOverlayName)), nullptr);
}

TEST(ShowModalDimmed, ShadeFollowsTheOwnersSize)
{
    Owner owner;
    QDialog dlg(&owner.window);
    QRect after;
    QTimer::singleShot(20, &dlg, [&] {
        owner.window.resize(640, 480);
        if (auto *shade = owner.window.findChild<QWidget *>(QLatin1String(kDimOverlayName)))
            after = shade->geometry();
        dlg.accept();
    });
    ShowModalDimmed(&dlg, &owner.window);
    EXPECT_EQ(after, QRect(0, 0, 640, 480));
}

TEST(ShowModalDimmed, OwnerClosedWhileTheDialogRuns)
{
    auto *owner = new QWidget;
    owner->resize(300, 200);
    owner->show();
    QDialog dlg;  // not a child of the owner, so it outlives it
    QTimer::singleShot(20, &dlg, [&] {
        // Deleting the owner takes the shade, its child, along with it; the call still returns the
        // dialog's own result and leaves no modal widget behind.
        delete owner;
        dlg.accept();
    });
    EXPECT_EQ(ShowModalDimmed(&dlg, owner), QDialog::Accepted);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
