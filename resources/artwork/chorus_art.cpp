/*
 * Builds the chorus panel once, on first call, with a reddish brushed-metal background.
 */
#include "artwork.h"
namespace artwork {
namespace { void bg(Canvas& c){ brushedMetal(c,0,0,c.width(),c.height(),{0.6,0.1,0.1},{0.45,0.06,0.08},1,0.04,0.03);} }
const Panel& chorusPanel(){ static const Panel p{"chorus",{128,234,355,1,355,0,0,nullptr},{},bg}; return p; }
}
