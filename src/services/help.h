#pragma once
// The user guide and the maker's web pages.
#include <QString>
#include <functional>

class QWidget;
class QUrl;

// The user guide's start page: <helpRoot>/index.html, or the German guide
// <helpRoot>/de/index.html when the interface language begins with "de" and
// that page exists.
QString HelpFilePath(const QString &helpRoot, const QString &language);
// Where the guide is: beside the program (docs/help in a build tree), or
// below the installed data folder (share/sheetcrafter/help).
QString DefaultHelpRoot();
// Settles the program-wide guide path for the interface language.
void SetHelpFilePath(const QString &language);
QString CurrentHelpFilePath();

// The guide's folder in place of DefaultHelpRoot() (tests); empty: the default.
void SetHelpRoot(const QString &root);

// A topic of the guide: "page" or "page#anchor" (the page's name without
// ".html"). The page comes from <helpRoot>/<language>/ when the guide is
// translated into the interface language, else from <helpRoot>; a page that
// does not exist gives the start page. The anchor is kept as the fragment.
QUrl HelpTopicUrl(const QString &helpRoot, const QString &language, const QString &topic);
// The Help buttons and F1 of the windows and dialogs: opens the topic in the
// guide of the current interface language.
bool OpenHelpTopic(QWidget *parent, const QString &topic);

// How a web page or file is opened; tests replace it. Returns false when no
// program could be started for it.
using TUrlOpener = std::function<bool(const QUrl &)>;
void SetUrlOpener(TUrlOpener opener);
bool OpenUrl(const QUrl &url);

// "Contents": opens the user guide.
bool OpenHelp(QWidget *parent);
// The maker's homepage (translatable address) and social-network page; a
// failure is reported with "Could not open Browser".
void OpenHomepage(QWidget *parent);
void OpenFollowUsPage(QWidget *parent);

// The guide's topic of a window or dialog, found by its object name or that
// of a window it belongs to ("index" when none is known).
QString HelpTopicFor(const QWidget *window);
// F1 anywhere in the program opens the topic of the window it was pressed in.
void InstallHelpKey();
