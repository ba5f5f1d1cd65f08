#include "engine/cellcache.h"

void TScreenCellList::DeleteFirstFor(const TPictureRec *rec)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if ((*it)->AssignedPicRec == rec) {
            m_items.erase(it);
            return;
        }
    }
}
