# Teksty okna testowego.
text.TestDialog=Okno testowe
text.Name=Nazwa
hint.Name=Nazwa obiektu
hint.Value=Jego wartość
text.Remember=Zapamiętaj
item.First=Pierwszy
item.Second=Drugi
text.Close=Zamknij
menu.Copy=Kopiuj
action.Delete=Usuń
hint.Delete=Usuwa wiersz
