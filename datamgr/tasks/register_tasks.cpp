/*
 * Binds four pages to three task functions; pladdcz serves two of them and picks its work by the
 * page in its parameters.
 */
#include "datamgr/tasks/register_tasks.h"

#include "datamgr/page_tasks.h"
#include "datamgr/tasks/professional_library.h"
#include "datamgr/tasks/wubi_batch.h"

namespace datamgr {

void register_tasks() {
  set_page_task(PageId::WubiBatchAdd, false, pladdcz);
  set_page_task(PageId::WubiBatchDelete, false, pldelcz);
  set_page_task(PageId::ArticleLibrary, false, pladdcz);
  set_page_task(PageId::ProfessionalPhrases, false, drpyzycj);
}

}  // namespace datamgr
