#pragma once
// The folder tree: folders only, under the roots Home, Desktop, Pictures, the
// file system and the mounted volumes. Children are read when a node is
// opened, off the user-interface thread.
#include <QTreeWidget>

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

signals:
    // The user picked a folder.
    void folderActivated(const QString &folder);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    // The deepest root whose folder holds `path`, and the folder names from
    // it down to `path`; null when no root holds it.
    QTreeWidgetItem *RootHolding(const QString &path, QStringList *parts) const;
    QTreeWidgetItem *addRoot(const QString &path, const QString &label, const QIcon &icon);
    QTreeWidgetItem *childNamed(QTreeWidgetItem *parent, const QString &name, bool create);
    void populate(QTreeWidgetItem *item);
    void onExpanded(QTreeWidgetItem *item);

    bool m_showHidden = false;
    bool m_selecting = false;
    bool m_keyboard = false;  // a key is moving the current node
    int m_volumeInsertAt = 0;
};
