/*
 * Shows a folder tree under fixed roots (home, desktop, pictures, the file system) plus mounted
 * volumes, reading each node's children in the background when it first expands. LoadedRole marks
 * nodes already read, and a file system watcher makes expanded folders be read again after
 * changes. Nodes are found by path through RootHolding and FindItem, and SelectPath creates any
 * missing nodes on the way down. The m_selecting and m_keyboard flags decide which changes of the
 * current node emit folderActivated, so only clicks and key moves do.
 */
#include "browser/foldertree.h"
#include "platform/folderscan.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QHeaderView>
#include <QSet>
#include <QStandardPaths>
#include <QStyle>
#include <utility>

namespace {
// The node's folder as an absolute, cleaned path.
constexpr int PathRole = Qt::UserRole + 1;
constexpr int LoadedRole = Qt::UserRole + 2;  // children have been read
// Children with this flag are skipped when walking down by path.
constexpr int PlaceholderRole = Qt::UserRole + 3;

QString Clean(const QString &p)
{
    // Drops a trailing slash and resolves "." and "..": "/home/u/" becomes "/home/u".
    QString c = QDir::cleanPath(p);
    return c;
}

bool IsBelow(const QString &path, const QString &root)
{
    // The file system root holds every absolute path.
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // The slash keeps "/home/u2" from counting as below "/home/u".
    return path == root || path.startsWith(root + QLatin1Char('/'));
}
}  // namespace

TFolderTree::TFolderTree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("ShellTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    setIndentation(18);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setExpandsOnDoubleClick(true);
    header()->setStretchLastSection(true);
    setStyleSheet(QStringLiteral("QTreeView::item { min-height: 20px; }"));

    const QIcon home = style()->standardIcon(QStyle::SP_DirHomeIcon);
    const QIcon dir = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon drive = style()->standardIcon(QStyle::SP_DriveHDIcon);
    const QString homePath = Clean(QDir::homePath());
    addRoot(homePath, tr("Home"), home);
    const QString desktop = Clean(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    // Skipped when missing or the same as home, so no root appears twice.
    if (!desktop.isEmpty() && desktop != homePath && QDir(desktop).exists())
        addRoot(desktop, tr("Desktop"), QIcon::fromTheme(QStringLiteral("user-desktop"), dir));
    const QString pictures = Clean(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    if (!pictures.isEmpty() && pictures != homePath && QDir(pictures).exists())
        addRoot(pictures, tr("Pictures"), QIcon::fromTheme(QStringLiteral("folder-pictures"), dir));
    addRoot(QStringLiteral("/"), tr("File System"), drive);
    // The position just after the fixed roots.
    m_volumeInsertAt = topLevelItemCount();

    // Mounted volumes: asking for them can block on a dead network share.
    auto *volumes = new TFolderScanner(this);
    connect(volumes, &TFolderScanner::volumesListed, this,
            [this, volumes, drive](quint64, const QList<TVolumeEntry> &list) {
                for (const TVolumeEntry &v : list) {
                    // A volume already present as a top-level node is not added again.
                    if (FindItem(v.rootPath) && FindItem(v.rootPath)->parent() == nullptr)
                        continue;
                    QTreeWidgetItem *item = addRoot(v.rootPath, v.displayName, QIcon::fromTheme(
                                                        QStringLiteral("drive-removable-media"), drive));
                    // addRoot appended it; keep volumes after the file system.
                    takeTopLevelItem(indexOfTopLevelItem(item));
                    insertTopLevelItem(topLevelItemCount(), item);
                    item->setExpanded(true);
                }
                // The scanner answers once and is disposed of with that answer.
                volumes->deleteLater();
            });
    volumes->listVolumes();

    connect(this, &QTreeWidget::itemExpanded, this, &TFolderTree::onExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &TFolderTree::onCollapsed);
    connect(this, &QTreeWidget::itemChanged, this, &TFolderTree::onItemChanged);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Changes come in bursts (a copy makes many): read each folder once a
    // burst is over.
    m_changedTimer.setSingleShot(true);
    m_changedTimer.setInterval(250);
    // Paths are collected and the single-shot timer restarted, so each folder is read once, 250 ms
    // after its last change.
    connect(&m_watch, &QFileSystemWatcher::directoryChanged, this, [this](const QString &path) {
        m_changed.insert(path);
        m_changedTimer.start();
    });
    connect(&m_changedTimer, &QTimer::timeout, this, [this] {
        // Emptied before reading, so changes made during the reads start a new batch; folders that
        // are collapsed or no longer in the tree are skipped.
        const QSet<QString> changed = std::exchange(m_changed, {});
        for (const QString &path : changed)
            if (QTreeWidgetItem *node = FindItem(path); node && node->isExpanded())
                populate(node);
    });
    // The top-level nodes stay open.
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setExpanded(true);
    // Only the user's moves count: the view also sets a current node by
    // itself (when it is first shown or a node is removed).
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const QString path = item->data(0, PathRole).toString();
        // Selection made by code runs with m_selecting set and emits nothing.
        if (!m_selecting && !path.isEmpty())
            emit folderActivated(path);
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *cur, QTreeWidgetItem *) {
        // Only moves made inside keyPressEvent count, so the view's own choice of current node
        // emits nothing.
        if (m_selecting || !cur || !m_keyboard)
            return;
        const QString path = cur->data(0, PathRole).toString();
        if (!path.isEmpty())
            emit folderActivated(path);
    });
}

QTreeWidgetItem *TFolderTree::addRoot(const QString &path, const QString &label, const QIcon &icon)
{
    // The child indicator shows before any children have been read.
    auto *item = new QTreeWidgetItem(QStringList(label));
    item->setData(0, PathRole, path);
    item->setIcon(0, icon);
    item->setToolTip(0, path);
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    addTopLevelItem(item);
    return item;
}

QStringList TFolderTree::RootPaths() const
{
    QStringList out;
    for (int i = 0; i < topLevelItemCount(); ++i)
        out.append(topLevelItem(i)->data(0, PathRole).toString());
    return out;
}

QTreeWidgetItem *TFolderTree::childNamed(QTreeWidgetItem *parent, const QString &name, bool create)
{
    // Children are kept in name order: a new node goes before the first child that sorts after it,
    // e.g. "b" between "a" and "c"; with no such child, at the end.
    int insertAt = parent->childCount();
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *c = parent->child(i);
        // An exact text match returns the existing node, so repeated scans add no duplicates.
        if (c->text(0) == name)
            return c;
        if (insertAt == parent->childCount() && TFolderScanner::NaturalCompare(name, c->text(0)) < 0)
            insertAt = i;
    }
    if (!create)
        return nullptr;
    auto *item = new QTreeWidgetItem(QStringList(name));
    const QString parentPath = parent->data(0, PathRole).toString();
    // Under "/" the path is "/name", without a double slash.
    item->setData(0, PathRole, parentPath == QLatin1String("/") ? QLatin1Char('/') + name
                                                                 : parentPath + QLatin1Char('/') + name);
    item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    parent->insertChild(insertAt, item);
    return item;
}

QTreeWidgetItem *TFolderTree::RootHolding(const QString &path, QStringList *parts) const
{
    QTreeWidgetItem *root = nullptr;
    // The longest matching root wins: with roots "/" and "/home/u", "/home/u/Pics/x" picks
    // "/home/u" with parts ["Pics", "x"].
    int best = -1;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QString r = topLevelItem(i)->data(0, PathRole).toString();
        if (IsBelow(path, r) && r.size() > best) {
            best = int(r.size());
            root = topLevelItem(i);
        }
    }
    if (root) {
        // parts is written only when a root is found, and must then be non-null.
        const QString rootPath = root->data(0, PathRole).toString();
        *parts = path.mid(rootPath == QLatin1String("/") ? 1 : rootPath.size() + 1)
                     .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    }
    return root;
}

QTreeWidgetItem *TFolderTree::FindItem(const QString &folder) const
{
    const QString path = Clean(folder);
    // A top-level match returns at once, before the deeper walk.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->data(0, PathRole).toString() == path)
            return topLevelItem(i);
    // The deepest root that holds the path, then down by name.
    QStringList parts;
    QTreeWidgetItem *root = RootHolding(path, &parts);
    if (!root)
        return nullptr;
    QTreeWidgetItem *item = root;
    for (const QString &part : parts) {
        QTreeWidgetItem *next = nullptr;
        // A step that has not been read yet returns null; nothing is created here.
        for (int i = 0; i < item->childCount() && !next; ++i)
            if (item->child(i)->text(0) == part && !item->child(i)->data(0, PlaceholderRole).toBool())
                next = item->child(i);
        if (!next)
            return nullptr;
        item = next;
    }
    return item;
}

void TFolderTree::SelectPath(const QString &folder)
{
    const QString path = Clean(folder);
    QStringList parts;
    QTreeWidgetItem *root = RootHolding(path, &parts);
    if (!root)
        return;
    // Held for the whole walk, so the current-item change below emits no folderActivated.
    m_selecting = true;
    QTreeWidgetItem *item = root;
    for (const QString &part : parts) {
        if (!item->isExpanded())
            item->setExpanded(true);  // reads the rest of its children in the background
        // Missing nodes are created at once, so the selection holds before the background scan
        // answers; that scan keeps them if they exist on disk.
        item = childNamed(item, part, true);
    }
    setCurrentItem(item);
    scrollToItem(item);
    // Once the new nodes are laid out, bring the node into view again.
    QMetaObject::invokeMethod(this, [this, path] {
        if (QTreeWidgetItem *node = FindItem(path))
            scrollToItem(node);
    }, Qt::QueuedConnection);
    m_selecting = false;
}

void TFolderTree::StartRename(const QString &folder)
{
    QTreeWidgetItem *item = FindItem(folder);
    // Top-level nodes cannot be renamed, and only one rename runs at a time.
    if (!item || !item->parent() || m_renaming)
        return;
    {
        // Blocked so that the flag change does not reach onItemChanged as an edit.
        const QSignalBlocker block(this);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    m_renaming = item;
    scrollToItem(item);
    editItem(item);
}

void TFolderTree::onItemChanged(QTreeWidgetItem *item)
{
    // Any other change, including those made by populate, is ignored.
    if (item != m_renaming)
        return;
    m_renaming = nullptr;
    // Signals stay blocked for the resets below, so they do not come back here.
    const QSignalBlocker block(this);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    const QString path = item->data(0, PathRole).toString();
    const QString oldName = QFileInfo(path).fileName();
    const QString name = item->text(0);
    QString newPath;
    // An unchanged name, no renameFolder callback or a failed rename puts the old name back.
    if (name == oldName || !renameFolder || !renameFolder(path, name, &newPath)) {
        item->setText(0, oldName);
        return;
    }
    // The nodes below carry the old path: they are read again when opened.
    item->setData(0, PathRole, newPath);
    item->setToolTip(0, newPath);
    // Children are dropped and the node marked unread, since their paths still carry the old name.
    qDeleteAll(item->takeChildren());
    item->setData(0, LoadedRole, false);
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    if (item->isExpanded())
        populate(item);
}

QString TFolderTree::PathAt(const QPoint &pos) const
{
    const QTreeWidgetItem *item = itemAt(pos);
    return item ? item->data(0, PathRole).toString() : QString();
}

QStringList TFolderTree::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData *TFolderTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    QList<QUrl> urls;
    for (const QTreeWidgetItem *item : items)
        if (const QString path = item->data(0, PathRole).toString(); !path.isEmpty() && item->parent())
            urls << QUrl::fromLocalFile(path);
    if (urls.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

QString TFolderTree::SelectedPath() const
{
    const QTreeWidgetItem *item = currentItem();
    return item ? item->data(0, PathRole).toString() : QString();
}

void TFolderTree::SetShowHidden(bool on)
{
    if (on == m_showHidden)
        return;
    m_showHidden = on;
    // Opened nodes are read again when next expanded.
    QList<QTreeWidgetItem *> stack;
    // Depth-first walk with an explicit stack; expanded nodes are read again at once, so hidden
    // folders appear or vanish immediately.
    for (int i = 0; i < topLevelItemCount(); ++i)
        stack.append(topLevelItem(i));
    while (!stack.isEmpty()) {
        QTreeWidgetItem *it = stack.takeLast();
        it->setData(0, LoadedRole, false);
        if (it->isExpanded())
            populate(it);
        for (int i = 0; i < it->childCount(); ++i)
            stack.append(it->child(i));
    }
}

void TFolderTree::keyPressEvent(QKeyEvent *e)
{
    // Set only during the base handler, where arrow keys change the current item.
    m_keyboard = true;
    QTreeWidget::keyPressEvent(e);
    m_keyboard = false;
}

void TFolderTree::onExpanded(QTreeWidgetItem *item)
{
    // Read only once; SetShowHidden, Refresh and a rename clear LoadedRole so that the node is
    // read again.
    if (!item->data(0, LoadedRole).toBool())
        populate(item);
}

void TFolderTree::onCollapsed(QTreeWidgetItem *item)
{
    // Queued, and looked up again by path in case the node is gone by then.
    if (!item->parent()) {
        // A top-level node cannot be closed.
        QMetaObject::invokeMethod(this, [this, path = item->data(0, PathRole).toString()] {
            if (QTreeWidgetItem *node = FindItem(path); node && !node->parent())
                node->setExpanded(true);
        }, Qt::QueuedConnection);
        return;
    }
    const QString path = item->data(0, PathRole).toString();
    // A closed folder stops being watched; populate adds it again.
    if (!path.isEmpty())
        m_watch.removePath(path);
}

void TFolderTree::Refresh()
{
    QList<QTreeWidgetItem *> stack;
    for (int i = 0; i < topLevelItemCount(); ++i)
        stack.append(topLevelItem(i));
    while (!stack.isEmpty()) {
        QTreeWidgetItem *it = stack.takeLast();
        // Expanded nodes are read now; closed nodes already read are marked unread and get an
        // indicator, so they are read when opened.
        if (it->isExpanded()) {
            populate(it);
        } else if (it->data(0, LoadedRole).toBool()) {
            it->setData(0, LoadedRole, false);
            it->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        }
        for (int i = 0; i < it->childCount(); ++i)
            stack.append(it->child(i));
    }
}

void TFolderTree::populate(QTreeWidgetItem *item)
{
    const QString path = item->data(0, PathRole).toString();
    if (path.isEmpty())
        return;
    // Marked before the answer arrives, so another expand during the scan starts no second scan.
    item->setData(0, LoadedRole, true);
    // Each path is watched once, and only while it is still a folder.
    if (!m_watch.directories().contains(path) && QFileInfo(path).isDir())
        m_watch.addPath(path);
    auto *scanner = new TFolderScanner(this);
    // The node may be gone when the answer comes (the tree is rebuilt), so
    // it is looked up again by its path.
    connect(scanner, &TFolderScanner::folderScanned, this,
            [this, scanner, path](quint64, const QString &, const QList<TFolderEntry> &entries, bool ok) {
                scanner->deleteLater();
                QTreeWidgetItem *node = FindItem(path);
                if (!node)
                    return;
                // Adding and removing nodes can move the current item; the flag keeps that from
                // emitting folderActivated.
                const bool wasSelecting = m_selecting;
                m_selecting = true;
                QSet<QString> present;
                for (const TFolderEntry &e : entries) {
                    // Only folders, and hidden ones only when they are shown.
                    if (!e.isDir || (e.isHidden && !m_showHidden))
                        continue;
                    present.insert(e.name);
                    QTreeWidgetItem *child = childNamed(node, e.name, true);
                    // A zip archive is a folder here, with an archive's icon.
                    if (e.isArchive)
                        child->setIcon(0, QIcon::fromTheme(QStringLiteral("package-x-generic"),
                                                           style()->standardIcon(QStyle::SP_DirIcon)));
                }
                // Remove nodes of folders that are gone, unless on the way to
                // the current one.
                const QTreeWidgetItem *cur = currentItem();
                // Backwards, so removals do not shift the indexes still to visit. A failed scan
                // removes nothing, and a node that holds the current one is kept.
                for (int i = node->childCount() - 1; i >= 0; --i) {
                    QTreeWidgetItem *c = node->child(i);
                    if (present.contains(c->text(0)) || !ok)
                        continue;
                    bool holdsCurrent = false;
                    for (const QTreeWidgetItem *p = cur; p; p = p->parent())
                        holdsCurrent |= p == c;
                    if (!holdsCurrent)
                        delete node->takeChild(i);
                }
                // After a successful scan an empty folder loses its expand indicator.
                if (ok)
                    node->setChildIndicatorPolicy(node->childCount() == 0
                                                      ? QTreeWidgetItem::DontShowIndicatorWhenChildless
                                                      : QTreeWidgetItem::ShowIndicator);
                // Nodes read in above the current folder's node push it down,
                // out of sight in a long folder: bring it back.
                bool above = false;
                // True when the current node lies anywhere below this node.
                for (const QTreeWidgetItem *p = cur ? cur->parent() : nullptr; p && !above; p = p->parent())
                    above = p == node;
                if (above)
                    scrollToItem(cur);
                // Restored to its earlier value rather than cleared.
                m_selecting = wasSelecting;
            });
    // The answer is handled by the lambda connected above.
    scanner->scan(path, sfFoldersOnly);
}
