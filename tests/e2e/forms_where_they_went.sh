#!/usr/bin/env bash
# When the program ends it says, on standard output under its last screen, where each form
# printed in the session went: one line each, and none when no form was printed.
source "$(dirname "$0")/lib.bash"

print_memo() {
    keys F9
    wait_for "Client's Name"
    for _ in 1 2 3 4 5 6; do keys Enter; done
    wait_for "Adjust paper, hit <--' to print"
    keys Enter
    wait_for 'MAIN MENU'
}

print_loan_comparison() {
    keys F7
    wait_for 'ENTER LOAN AMOUNT'
    keys 100000 Enter
    wait_for 'ENTER INTEREST RATE'
    keys 9.5 Enter
    wait_for 'ENTER NUMBER OF YEARS OF LOAN'
    keys 30 Enter
    wait_for 'Hit F1 to print out'
    keys F1
    wait_for "Hit <--' to return to main menu"
    keys Enter
    wait_for 'MAIN MENU'
}

end_program() {
    keys F10
    wait_for '^Use F4 to END PROGRAM'
    keys F4
    wait_for 'Hit the Y if you are sure'
    keys Y
    wait_for '^RC=0'
}

# The lines the program left after its last screen that name a form, wrapped lines joined.
form_lines() { tm capture-pane -p -J | sed 's/ *$//' | grep -E '^[A-Z][a-z -]+: ' || true; }

# pdf:DIR: each form's file, by what it is.
pdf="$WORKDIR/pdf"
mkdir "$pdf"
start_shell "HEARTHRECKONER_PRINTER=pdf:$pdf"
start_program n y
keys Enter
wait_for 'MAIN MENU'
print_memo
print_loan_comparison
end_program
memo=$(ls "$pdf" | grep -E '^application-memo-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{4}\.pdf$') ||
    { echo "FAIL: no memo file among: $(ls "$pdf")"; exit 1; }
loan=$(ls "$pdf" | grep -E '^loan-comparison-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{4}\.pdf$') ||
    { echo "FAIL: no loan comparison file among: $(ls "$pdf")"; exit 1; }
[ "$(ls "$pdf" | wc -l)" = 2 ] || { echo "FAIL: files in the folder: $(ls "$pdf")"; exit 1; }
expected="Application memo: $pdf/$memo
Loan comparison: $pdf/$loan"
[ "$(form_lines)" = "$expected" ] || { echo "FAIL: the lines were:"; form_lines; screen; exit 1; }
tm kill-server

# file:PATH: the path the bytes went to, also when the run ends by Ctrl+C.
SOCKET="$SOCKET-file"
start_with_file_printer "$WORKDIR/out.prn"
print_memo
keys C-c
wait_for '^RC=130'
[ "$(form_lines)" = "Application memo: $WORKDIR/out.prn" ] || { echo "FAIL: the lines were:"; form_lines; exit 1; }
tm kill-server

# No form printed: nothing said.
SOCKET="$SOCKET-none"
start_with_file_printer "$WORKDIR/reset-only.prn"
end_program
[ -z "$(form_lines)" ] || { echo "FAIL: lines with no form printed:"; form_lines; exit 1; }
echo "ok"
