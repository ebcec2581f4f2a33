<map version="0.9.0">
<!-- To view this file, download free mind mapping software FreeMind from http://freemind.sourceforge.net -->
<node CREATED="1290000000000" ID="ID_1" MODIFIED="1290000000000" TEXT="&#1055;&#1088;&#1086;&#1077;&#1082;&#1090; ">
<node CREATED="1290000000001" ID="ID_2" POSITION="right" TEXT="План работ">
<richcontent TYPE="NOTE"><html>
  <head>

  </head>
  <body>
    <p>
      Заметки к проекту
    </p>
  </body>
</html>
</richcontent>
</node>
<node CREATED="1290000000002" ID="ID_3" POSITION="left" TEXT="&#1048;&#1090;&#1086;&#1075;&#1080;"/>
</node>
</map>
