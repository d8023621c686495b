// Keeps the application library non-empty until its sources arrive.
namespace app {
int PlaceholderUnit = 0;
}
