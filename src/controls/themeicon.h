#pragma once
// Icons from the desktop's icon theme, by freedesktop name, with a drawing
// of our own where the theme has none of the names (or there is no theme).
#include <QIcon>
#include <QString>
#include <initializer_list>

// The first of `names` the theme has, else the SVG ":/icons/<fallback>.svg".
QIcon ThemeIcon(std::initializer_list<const char *> names, const char *fallback);
