/*
 * Returns the first of names the theme has, else the bundled SVG named by fallback.
 */
#include "controls/themeicon.h"

QIcon ThemeIcon(std::initializer_list<const char *> names, const char *fallback)
{
    for (const char *name : names) {
        const QString n = QString::fromLatin1(name);
        if (QIcon::hasThemeIcon(n))
            return QIcon::fromTheme(n);
    }
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(fallback)));
}
