#pragma once
// The folder tree: folders only, under the roots Home, Desktop, Pictures, the
// file system and the mounted volumes. Children are read when a node is
// opened, off the user-interface thread.
#include <QFileSystemWatcher>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

class TFolderScanner;

class TFolderTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TFolderTree(QWidget *parent = nullptr);

    // Shows `folder` as the current node, creating the nodes on its way
    // without reading any folder. Emits nothing.
    void SelectPath(const QString &folder);
    QString SelectedPath() const;
    void SetShowHidden(bool on);
    // The roots' paths, in order.
    QStringList RootPaths() const;
    // Node of `folder` when it is in the tree.
    QTreeWidgetItem *FindItem(const QString &folder) const;
    // Reads every opened folder again; folders read before and closed since
    // are read again when next opened (F5).
    void Refresh();
    // The folder of the node at a point of the viewport; empty for none.
    QString PathAt(const QPoint &pos) const;
    // In-place rename of the node of `folder`; `renameFolder` does the
    // renaming and gives the new path (false: the name stays).
    void StartRename(const QString &folder);
    std::function<bool(const QString &path, const QString &newName, QString *newPath)> renameFolder;

signals:
    // The user picked a folder.
    void folderActivated(const QString &folder);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    // A dragged node is its folder ("text/uri-list").
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;

private:
    // The deepest root whose folder holds `path`, and the folder names from
    // it down to `path`; null when no root holds it.
    QTreeWidgetItem *RootHolding(const QString &path, QStringList *parts) const;
    QTreeWidgetItem *addRoot(const QString &path, const QString &label, const QIcon &icon);
    QTreeWidgetItem *childNamed(QTreeWidgetItem *parent, const QString &name, bool create);
    void populate(QTreeWidgetItem *item);
    void onExpanded(QTreeWidgetItem *item);
    void onCollapsed(QTreeWidgetItem *item);

    // Opened folders are watched, so that folders made or deleted there (by
    // this program or another) appear and go.
    QFileSystemWatcher m_watch;
    QSet<QString> m_changed;
    QTimer m_changedTimer;

    void onItemChanged(QTreeWidgetItem *item);
    QTreeWidgetItem *m_renaming = nullptr;
    bool m_showHidden = false;
    bool m_selecting = false;
    bool m_keyboard = false;  // a key is moving the current node
    int m_volumeInsertAt = 0;
};
