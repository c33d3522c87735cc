/*
 * Counts code page 936 characters by handing the walk to the active kernels.
 */
#include "text/gbk_characters.hpp"

#include "text/kernels.hpp"

namespace mosuo {

gbk_count count_gbk_characters(text_view bytes, int next, gbk_walk& walk) {
  return active_kernels().count_gbk_characters(bytes, next, walk);
}

}  // namespace mosuo
