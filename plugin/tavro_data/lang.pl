# TAVRO texts in Polish: one key=text per line (UTF-8; "#" starts a comment line)
ribbon_group=TAVRO
btn_reports=Raporty
text.Classification=Klasyfikacja
