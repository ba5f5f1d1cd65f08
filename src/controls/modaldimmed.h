#pragma once
// Showing a dialog over a dimmed owner.
//
// The owner's client area is covered by a black child widget that fades in
// to a light shade while the dialog runs; the dialog is centred on the owner
// (without clamping: a dialog taller than its owner starts above it) and run
// modally in a local event loop. The shade goes away when the dialog closes,
// also when the dialog is deleted while it runs, and the owner is brought to
// the front again.
#include <QDialog>

class QWidget;

// Final opacity of the shade (40 of 255) and the length of its fade-in.
constexpr double kDimOpacity = 40.0 / 255.0;
constexpr int kDimFadeMs = 160;

// Returns QDialog::Accepted or QDialog::Rejected (the dialog's result). With
// no owner the dialog is simply run modally.
int ShowModalDimmed(QDialog *dlg, QWidget *owner, bool centre = true);

// Where the dialog goes when centred on the owner: the owner's top-left
// corner plus half the difference of the sizes, halves rounded towards zero.
QPoint DimmedDialogPosition(const QRect &ownerFrame, const QSize &dialogSize);

// The shade itself, found by tests as the owner's child of this name.
inline constexpr const char *kDimOverlayName = "dimOverlay";
