/*
 * Decides whether a code page map's double-byte pairs are exactly GBK's, so that counting can use
 * the core's kernels.
 */
#include "model/code_page_map.hpp"

#include "text/gbk_characters.hpp"

namespace mosuo::field {

bool has_gbk_pairs(const code_page_map& map) {
  for (unsigned lead = 0; lead < 256; ++lead) {
    for (unsigned trail = 0; trail < 256; ++trail) {
      const bool gbk = is_gbk_lead(static_cast<unsigned char>(lead)) &&
                       is_gbk_trail(static_cast<unsigned char>(trail));
      // A missing GBK pair and an extra pair both rule the map out.
      if (map.is_pair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)) != gbk)
        return false;
    }
  }
  return true;
}

}  // namespace mosuo::field
