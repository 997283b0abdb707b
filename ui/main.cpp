#include "ui/Application.h"
#include "ui/Unit1.h"

int main(int argc, char* argv[]) {
  // Title, decimal separator, Russian dialogs and the Tahoma face come first: the
  // window is built with them.
  laplace::ui::Application application(argc, argv);
  TForm1 Form1;
  Form1.show();
  return application.exec();
}
