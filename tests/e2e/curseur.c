/* Prints the hot spot and size of the X server's current cursor, so that the
   end-to-end test can tell the arrow (hot spot at its tip) from the cross
   (hot spot in its middle). */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>

int main(void)
{
    Display* d = XOpenDisplay(NULL);
    if (!d)
        return 1;
    XFixesCursorImage* c = XFixesGetCursorImage(d);
    if (!c)
        return 1;
    printf("%d %d %d %d\n", c->xhot, c->yhot, c->width, c->height);
    XFree(c);
    XCloseDisplay(d);
    return 0;
}
